// The offending text that a message quotes comes straight from the file, in
// whatever encoding the student's editor used; the message itself must always
// be UTF-8, or the message box shows garbage where the cause should be.

#include <gtest/gtest.h>

#include "engine/observation_file.h"
#include "engine/problems.h"
#include "engine/text_encoding.h"
#include "tests/limits/limits_support.h"
#include "tests/support/test_support.h"

namespace polyfit {
namespace {

using limits::ScratchFolder;

struct QuotedField {
    const char* name;
    std::string bytes;
    Problem problem;
    std::string shown;  // the quoted text as the message must show it
};

void PrintTo(const QuotedField& c, std::ostream* os) { *os << c.name; }

const std::string kUtf8Greek = "Τρίτη";
// The same word as kUtf8Greek in one byte a letter, so both encodings can be held to the same
// shown text.
const std::string kCp1253Greek = "\xD4\xF1\xDF\xF4\xE7";  // Τρίτη in Windows-1253

// The 9 is written \x39 because a plain 9 after \xD3 would be taken into the hex escape. A lone
// \x80 cannot begin a UTF-8 character, so it is read as Windows-1253, where it is the euro sign.
// Control bytes are shown as question marks, one for each.
const QuotedField kFields[] = {
    {"utf8_word_for_a_number", "T\n1\n1, " + kUtf8Greek + "\n999, 0\n", Problem::NotANumber,
     "«Τρίτη»"},
    {"windows_1253_word_for_a_number", "T\n1\n1, " + kCp1253Greek + "\n999, 0\n",
     Problem::NotANumber, "«Τρίτη»"},
    {"windows_1253_junk_after_a_number", "T\n1\n6.29\xDE\xCF\xC6\xD3\x39, 1\n999, 0\n",
     Problem::NotANumber, "«6.29ήΟΖΣ9»"},
    {"windows_1253_iopt", "T\n" + kCp1253Greek + "\n1, 1\n999, 0\n", Problem::IoptNotWhole,
     "«Τρίτη»"},
    {"stray_continuation_byte", "T\n1\n1, \x80\x80\n999, 0\n", Problem::NotANumber, "«€€»"},
    {"control_bytes", std::string("T\n1\n1, 2\x01\x1b\n999, 0\n"), Problem::NotANumber, "«2??»"},
};

class QuotedFieldTest : public ::testing::TestWithParam<QuotedField> {};

TEST_P(QuotedFieldTest, is_shown_as_utf8_in_the_files_own_letters) {
    const QuotedField& c = GetParam();
    ScratchFolder folder;
    ObservationData data;
    const Diagnosis d = ReadObservationFile(folder.Write("bad.txt", c.bytes), data);
    ASSERT_EQ(d.problem, c.problem);
    const std::string text = MessageText(d);
    // The whole message is checked, not just the quoted part, since one stray byte makes all of
    // the text invalid.
    EXPECT_TRUE(IsValidUtf8(text)) << text;
    EXPECT_NE(text.find(c.shown), std::string::npos) << text;
}

INSTANTIATE_TEST_SUITE_P(Fields, QuotedFieldTest, ::testing::ValuesIn(kFields),
                         [](const auto& info) { return std::string(info.param.name); });

// A character that looks like a blank, a sign, a digit or a point, or like
// nothing at all, is named by its code, in the file's UTF-8 or Windows-1253.
struct HiddenCharacter {
    const char* name;
    std::string number;  // the second number of a record
    std::string named;   // what the message must say of it
};

void PrintTo(const HiddenCharacter& c, std::ostream* os) { *os << c.name; }

// Some literals are split in two because a hex escape takes in each hex digit that follows: \x92
// and 2 written together would be one escape. The no-break space comes as C2 A0 and as A0 alone,
// and must get the same name. Where a plain character can stand in, the message gives it: EF BC 97
// is U+FF17, so it offers 7. The last case hides nothing; its quotes keep the comma from splitting
// the field, and the advice is about the decimal point.
const HiddenCharacter kHidden[] = {
    {"no_break_space", "2\xC2\xA0", "U+00A0 (σταθερό κενό)· σβήσε τον."},
    {"no_break_space_1253", "2\xA0", "U+00A0 (σταθερό κενό)· σβήσε τον."},
    {"mark_inside_the_file",
     "\xEF\xBB\xBF"
     "2",
     "U+FEFF (αόρατο σημάδι σειράς byte, BOM)"},
    {"zero_width_space", "2\xE2\x80\x8B", "U+200B (αόρατο κενό μηδενικού πλάτους)"},
    {"narrow_no_break_space",
     "1\xE2\x80\xAF"
     "000",
     "U+202F (στενό σταθερό κενό)"},
    {"minus_sign",
     "\xE2\x88\x92"
     "2",
     "U+2212 (μαθηματικό σύμβολο μείον)· γράψε στη θέση του «-»."},
    {"en_dash",
     "\xE2\x80\x93"
     "2",
     "U+2013 (μεσαία παύλα)· γράψε στη θέση του «-»."},
    {"en_dash_1253",
     "\x96"
     "2",
     "U+2013 (μεσαία παύλα)"},
    {"full_width_digit", "1\xEF\xBC\x97",
     "U+FF17 (ψηφίο πλήρους πλάτους)· γράψε στη θέση του «7»."},
    {"greek_epsilon_exponent",
     "1\xCE\x95"
     "5",
     "U+0395 (ελληνικό κεφαλαίο έψιλον)· γράψε στη θέση του «E»."},
    {"decimal_comma_in_quotes", "\"1,5\"", "χωρίς εισαγωγικά, και η υποδιαστολή με τελεία"},
};

class HiddenCharacterTest : public ::testing::TestWithParam<HiddenCharacter> {};

TEST_P(HiddenCharacterTest, is_named_by_its_code_in_the_message) {
    const HiddenCharacter& c = GetParam();
    const testing::Read r = testing::ReadText("T\n1\n1, " + c.number + "\n999, 0\n");
    ASSERT_EQ(r.diagnosis.problem, Problem::NotANumber);
    const std::string text = MessageText(r.diagnosis);
    // The message must start with the line number, 3 for the first record after title and Iopt,
    // and then go straight to the quoted field.
    EXPECT_EQ(text.rfind("Γραμμή 3: το «", 0), 0u) << text;
    EXPECT_NE(text.find(" δεν είναι αριθμός: "), std::string::npos) << text;
    EXPECT_NE(text.find(c.named), std::string::npos) << text;
}

INSTANTIATE_TEST_SUITE_P(Characters, HiddenCharacterTest, ::testing::ValuesIn(kHidden),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(HiddenCharacter, is_named_in_the_iopt_too) {
    const testing::Read r = testing::ReadText("T\n1\xC2\xA0\n1, 1\n999, 0\n");
    // The full text is compared, so the no-break space must also appear unchanged inside the
    // quotation, besides being named by its code.
    EXPECT_EQ(MessageText(r.diagnosis),
              "Γραμμή 2: το Iopt «1\u00A0» δεν είναι ακέραιος αριθμός: περιέχει τον χαρακτήρα "
              "U+00A0 (σταθερό κενό)· σβήσε τον.");
}

TEST(HiddenCharacter, a_plain_word_or_letter_needs_no_name) {
    // The Greek word matters here: its letters are not ASCII, yet they are visible for what they
    // are, so the message must end right after saying that this is not a number.
    for (const char* number : {"Τρίτη", "abc", "1.5x"}) {
        const testing::Read r = testing::ReadText(std::string("T\n1\n1, ") + number + "\n999, 0\n");
        EXPECT_EQ(MessageText(r.diagnosis),
                  "Γραμμή 3: το «" + std::string(number) + "» δεν είναι αριθμός.");
    }
}

// What the first bytes say: a file saved as "Unicode", with a mark or
// without, and a file with nothing in it.
struct FileStart {
    const char* name;
    std::string bytes;
    Problem problem;
};

void PrintTo(const FileStart& c, std::ostream* os) { *os << c.name; }

// Widens each character to a unit of `width` bytes, the rest being NUL: T at width 2 becomes 54
// 00, or 00 54 when bigEndian. This holds for ASCII alone, so the Greek titles in kStarts are
// spelled out byte by byte.
std::string Wide(const std::string& ascii, int width, bool bigEndian) {
    std::string out;
    for (char c : ascii) {
        std::string unit(static_cast<std::size_t>(width), '\0');
        unit[bigEndian ? unit.size() - 1 : 0] = c;
        out += unit;
    }
    return out;
}

// Has no title of its own, so a case can put one in front in another encoding. Objects in one
// source file are initialised from top to bottom, so kRest and kFile must stay above the table
// that is built from them.
const std::string kRest = "\n1\n1, 1\n999, 0\n";
const std::string kFile = "T" + kRest;

// The UTF-32 little-endian mark FF FE 00 00 begins with the UTF-16 mark FF FE, so the longer one
// has to be ruled out first. A NUL near the start proves nothing by itself:
// utf8_title_ending_in_nul starts 54 00, like a UTF-16 T, and must still be read. Literals with a
// NUL are given their length, or they would be cut short. A mark with nothing after it counts as
// an empty file.
const FileStart kStarts[] = {
    {"utf16le_with_mark", "\xFF\xFE" + Wide(kFile, 2, false), Problem::Utf16File},
    {"utf16be_with_mark", "\xFE\xFF" + Wide(kFile, 2, true), Problem::Utf16File},
    {"utf16le_without_mark", Wide(kFile, 2, false), Problem::Utf16File},
    {"utf16be_without_mark", Wide(kFile, 2, true), Problem::Utf16File},
    {"utf32le_with_mark", std::string("\xFF\xFE\0\0", 4) + Wide(kFile, 4, false),
     Problem::Utf32File},
    {"utf32be_with_mark", std::string("\0\0\xFE\xFF", 4) + Wide(kFile, 4, true),
     Problem::Utf32File},
    {"utf32le_without_mark", Wide(kFile, 4, false), Problem::Utf32File},
    {"utf32be_without_mark", Wide(kFile, 4, true), Problem::Utf32File},
    {"utf16_empty_title", Wide(kRest, 2, false), Problem::Utf16File},
    // A Greek title has no NUL among its first bytes: the line end says it.
    {"utf16le_without_mark_greek_title", std::string("\x9C\x03\xB5\x03", 4) + Wide(kRest, 2, false),
     Problem::Utf16File},
    {"utf16be_without_mark_greek_title", std::string("\x03\x9C\x03\xB5", 4) + Wide(kRest, 2, true),
     Problem::Utf16File},
    {"utf32le_without_mark_greek_title", std::string("\x9C\x03\0\0", 4) + Wide(kRest, 4, false),
     Problem::Utf32File},
    {"utf32be_without_mark_greek_title", std::string("\0\0\x03\x9C", 4) + Wide(kRest, 4, true),
     Problem::Utf32File},
    {"utf8_title_ending_in_nul", std::string("T\0", 2) + kRest, Problem::None},
    {"nothing", "", Problem::EmptyFile},
    {"only_a_utf8_mark", "\xEF\xBB\xBF", Problem::EmptyFile},
    {"utf8_with_mark", "\xEF\xBB\xBF" + kFile, Problem::None},
};

class FileStartTest : public ::testing::TestWithParam<FileStart> {};

TEST_P(FileStartTest, tells_an_empty_file_and_the_encoding_it_cannot_read) {
    const FileStart& c = GetParam();
    const testing::Read r = testing::ReadText(c.bytes);
    // Problem::None in the table means the file is read to its end without complaint, so this one
    // comparison serves both outcomes.
    EXPECT_EQ(r.diagnosis.problem, c.problem) << MessageText(r.diagnosis);
}

INSTANTIATE_TEST_SUITE_P(Files, FileStartTest, ::testing::ValuesIn(kStarts),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(QuotedField, a_long_field_is_shortened_to_40_characters_and_an_ellipsis) {
    const auto repeat = [](const std::string& piece, int times) {
        std::string text;
        for (int i = 0; i < times; ++i) text += piece;
        return text;
    };
    // Exactly 40 characters stay whole, and the 41st brings the ellipsis. The 4000 characters stay
    // below the 4096 limit of a number, beyond which the refusal would be FieldTooLong and not
    // this message. The 41 λ take 82 bytes and are cut to 40 letters, or 80 bytes.
    const struct {
        std::string field;
        std::string shown;
    } cases[] = {
        {repeat("x", 40), repeat("x", 40)},
        {repeat("x", 41), repeat("x", 40) + "…"},
        {repeat("x", 4000), repeat("x", 40) + "…"},
        {repeat("λ", 41), repeat("λ", 40) + "…"},  // letters, not bytes
    };
    for (const auto& c : cases) {
        const testing::Read r = testing::ReadText("T\n1\n1, " + c.field + "\n999, 0\n");
        EXPECT_EQ(MessageText(r.diagnosis), "Γραμμή 3: το «" + c.shown + "» δεν είναι αριθμός.");
    }
}

TEST(QuotedField, cut_inside_a_greek_letter_loses_that_letter_only) {
    // What follows a quoted title is shown up to a bounded length, which can
    // end in the middle of a two-byte letter.
    std::string after;
    while (after.size() < 200) after += "αβ";
    // The x puts the two-byte letters at odd offsets counted from it, so a cut after an even
    // number of bytes falls inside a letter.
    ScratchFolder folder;
    ObservationData data;
    const Diagnosis d = ReadObservationFile(
        folder.Write("bad.txt", "\"Τίτλος\" x" + after + "\n1\n1, 1\n999, 0\n"), data);
    ASSERT_EQ(d.problem, Problem::TextAfterQuote);
    const std::string text = MessageText(d);
    EXPECT_TRUE(IsValidUtf8(text)) << text;
    // Just the start of the quotation is looked for, so the test does not depend on where the
    // bounded length ends.
    EXPECT_NE(text.find("«xαβαβ"), std::string::npos) << text;
}

TEST(QuotedField, every_message_of_a_refused_file_is_utf8) {
    // One of each refusal that quotes the file, with bytes that are not UTF-8.
    const std::string junk = "\xFF\xFE\xC0";
    // The junk stands in turn after the Iopt, in a second field of its line, after a closing
    // quote, in place of a number, before a second number without a comma, and after an exponent
    // too large for a double. It is never at the start of the file, where FF FE would be a UTF-16
    // mark.
    const std::string files[] = {
        "T\n1" + junk + "\n1, 1\n999, 0\n",     "T\n1, " + junk + "\n1, 1\n999, 0\n",
        "\"T\"" + junk + "\n1\n1, 1\n999, 0\n", "T\n1\n" + junk + ", 1\n999, 0\n",
        "T\n1\n1" + junk + " 2, 1\n999, 0\n",   "T\n1\n1e999" + junk + ", 1\n999, 0\n",
    };
    ScratchFolder folder;
    for (const std::string& bytes : files) {
        ObservationData data;
        const Diagnosis d = ReadObservationFile(folder.Write("bad.txt", bytes), data);
        // Which problem is reported is left open here; the file must be refused, so that there is
        // a message to check.
        EXPECT_FALSE(d.ok());
        EXPECT_TRUE(IsValidUtf8(MessageText(d))) << MessageText(d);
    }
}

}  // namespace
}  // namespace polyfit
