// The offending text that a message quotes comes straight from the file, in
// whatever encoding the student's editor used; the message itself must always
// be UTF-8, or the message box shows garbage where the cause should be.

#include <gtest/gtest.h>

#include "engine/observation_file.h"
#include "engine/text_encoding.h"
#include "engine/problems.h"
#include "tests/limits/limits_support.h"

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
const std::string kCp1253Greek = "\xD4\xF1\xDF\xF4\xE7";  // Τρίτη in Windows-1253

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
    EXPECT_TRUE(IsValidUtf8(text)) << text;
    EXPECT_NE(text.find(c.shown), std::string::npos) << text;
}

INSTANTIATE_TEST_SUITE_P(Fields, QuotedFieldTest, ::testing::ValuesIn(kFields),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(QuotedField, cut_inside_a_greek_letter_loses_that_letter_only) {
    // What follows a quoted title is shown up to a bounded length, which can
    // end in the middle of a two-byte letter.
    std::string after;
    while (after.size() < 200) after += "αβ";
    ScratchFolder folder;
    ObservationData data;
    const Diagnosis d = ReadObservationFile(
        folder.Write("bad.txt", "\"Τίτλος\" x" + after + "\n1\n1, 1\n999, 0\n"), data);
    ASSERT_EQ(d.problem, Problem::TextAfterQuote);
    const std::string text = MessageText(d);
    EXPECT_TRUE(IsValidUtf8(text)) << text;
    EXPECT_NE(text.find("«xαβαβ"), std::string::npos) << text;
}

TEST(QuotedField, every_message_of_a_refused_file_is_utf8) {
    // One of each refusal that quotes the file, with bytes that are not UTF-8.
    const std::string junk = "\xFF\xFE\xC0";
    const std::string files[] = {
        "T\n1" + junk + "\n1, 1\n999, 0\n",     "T\n1, " + junk + "\n1, 1\n999, 0\n",
        "\"T\"" + junk + "\n1\n1, 1\n999, 0\n", "T\n1\n" + junk + ", 1\n999, 0\n",
        "T\n1\n1" + junk + " 2, 1\n999, 0\n",   "T\n1\n1e999" + junk + ", 1\n999, 0\n",
    };
    ScratchFolder folder;
    for (const std::string& bytes : files) {
        ObservationData data;
        const Diagnosis d = ReadObservationFile(folder.Write("bad.txt", bytes), data);
        EXPECT_FALSE(d.ok());
        EXPECT_TRUE(IsValidUtf8(MessageText(d))) << MessageText(d);
    }
}

}  // namespace
}  // namespace polyfit
