// Line ends, blanks, tabs, blank lines and NUL bytes: a file is read the same
// whichever editor wrote it, and its messages name the same lines.

#include <gtest/gtest.h>

#include "engine/observation_file.h"
#include "tests/limits/limits_support.h"

namespace polyfit {
namespace {

using limits::ScratchFolder;
using namespace std::string_literals;

using testing::Read;

// The end also follows the last line; a file that stops right after its terminator is a case of
// kSameReadings.
Read ReadLines(const std::vector<std::string>& lines, const std::string& end) {
    std::string bytes;
    for (const std::string& line : lines) bytes += line + end;
    return testing::ReadText(bytes);
}

// The lines carry no ends of their own, so one case can be joined with LF, CR LF and CR in turn.
struct Document {
    const char* name;
    std::vector<std::string> lines;
};

void PrintTo(const Document& c, std::ostream* os) { *os << c.name; }

const Document kDocuments[] = {
    {"pairs", {"Σειρά", "1", "1, 2.5", "2, 4", "3, 6.5", "999, 0"}},
    {"triples", {"\"Σειρά 2, Τρίτη\"", "2", "1, 2, 3", "2, 1, 4", "999, 0, 0"}},
    {"blank_lines_everywhere", {"", "T", "", " \t ", "1", "", "1, 2", "", "", "2, 3", "999, 0"}},
    {"not_a_number_on_line_5", {"T", "1", "1, 2", "", "2, x", "999, 0"}},
    {"short_record_on_line_6", {"", "T", "1", "1, 2", "2, 3", "3", "999, 0"}},
    {"no_terminator", {"T", "1", "1, 2", "2, 3"}},
    {"unclosed_quote", {"\"T", "1", "1, 2", "999, 0"}},
    {"iopt_line_too_long", {"T", "1, 2", "1, 2", "999, 0"}},
};

class LineEndTest : public ::testing::TestWithParam<Document> {};

TEST_P(LineEndTest, crlf_and_cr_read_exactly_like_lf) {
    const Document& c = GetParam();
    // The LF reading is the yardstick: the expected problem and line are taken from it, not
    // written in the table.
    const Read lf = ReadLines(c.lines, "\n");
    for (const char* end : {"\r\n", "\r"}) {
        // For CR LF end[1] is the LF; for CR alone it is the literal's closing NUL, which counts
        // as false.
        SCOPED_TRACE(end[1] ? "CR LF" : "CR");
        const Read other = ReadLines(c.lines, end);
        EXPECT_EQ(other.diagnosis.problem, lf.diagnosis.problem);
        EXPECT_EQ(other.diagnosis.line, lf.diagnosis.line);
        EXPECT_EQ(other.diagnosis.field, lf.diagnosis.field);
        EXPECT_EQ(MessageText(other.diagnosis), MessageText(lf.diagnosis));
        // Compared for refused files too, so what a failed reading leaves in the data must not
        // depend on the line end either.
        EXPECT_EQ(other.data.Title, lf.data.Title);
        EXPECT_EQ(other.data.Iopt, lf.data.Iopt);
        EXPECT_EQ(other.data.Table, lf.data.Table);
    }
}

INSTANTIATE_TEST_SUITE_P(Documents, LineEndTest, ::testing::ValuesIn(kDocuments),
                         [](const auto& info) { return std::string(info.param.name); });

struct SameReading {
    const char* name;
    std::string bytes;
    std::string plain;  // the same file with LF line ends and no extras
};

void PrintTo(const SameReading& c, std::ostream* os) { *os << c.name; }

// The s suffix in the last case keeps the NUL and the junk behind it; a plain literal would be cut
// at the NUL and the case would test nothing.
const SameReading kSameReadings[] = {
    {"mixed_line_ends", "T\r\n1\r1, 2\n2, 3\r\n999, 0\r", "T\n1\n1, 2\n2, 3\n999, 0\n"},
    // CR CR LF is two line ends: a blank line, then the next line.
    {"cr_cr_lf_is_a_blank_line", "T\r\r\n1\r\r\n1, 2\r\r\n2, 3\r\r\n999, 0\r\r\n",
     "T\n1\n1, 2\n2, 3\n999, 0\n"},
    {"no_line_end_after_the_terminator", "T\r\n1\r\n1, 2\r\n2, 3\r\n999, 0",
     "T\n1\n1, 2\n2, 3\n999, 0\n"},
    {"tabs_around_numbers", "T\n\t1\t\n\t1\t,\t2\t\n2,3\n999,\t0\n", "T\n1\n1, 2\n2, 3\n999, 0\n"},
    {"anything_after_the_terminator", "T\n1\n1, 2\n999, 0\n\x00\xFF junk, , ,\n"s,
     "T\n1\n1, 2\n999, 0\n"},
};

class SameReadingTest : public ::testing::TestWithParam<SameReading> {};

TEST_P(SameReadingTest, reads_as_the_plain_file) {
    const SameReading& c = GetParam();
    ScratchFolder folder;
    ObservationData data;
    ObservationData plain;
    const Diagnosis d = ReadObservationFile(folder.Write("a.txt", c.bytes), data);
    // The plain file must itself be readable, or the comparison below could pass on two failed
    // readings.
    ASSERT_TRUE(ReadObservationFile(folder.Write("b.txt", c.plain), plain).ok());
    ASSERT_TRUE(d.ok()) << MessageText(d);
    EXPECT_EQ(data.Title, plain.Title);
    EXPECT_EQ(data.Iopt, plain.Iopt);
    EXPECT_EQ(data.Table, plain.Table);
}

// In a title a tab is text, while around a number it is dropped as a blank, as tabs_around_numbers
// shows.
TEST(LineEnd, a_tab_in_the_title_is_kept) {
    ScratchFolder folder;
    ObservationData data;
    ASSERT_TRUE(ReadObservationFile(folder.Write("t.txt", "A\tB\n1\n1, 2\n999, 0\n"), data).ok());
    EXPECT_EQ(data.Title, "A\tB");
}

INSTANTIATE_TEST_SUITE_P(Files, SameReadingTest, ::testing::ValuesIn(kSameReadings),
                         [](const auto& info) { return std::string(info.param.name); });

struct Refused {
    const char* name;
    std::string bytes;
    Problem problem;
    int line;
};

void PrintTo(const Refused& c, std::ostream* os) { *os << c.name; }

const Refused kRefused[] = {
    // A tab is a blank, not a separator: spreadsheet columns need commas.
    {"tab_between_numbers", "T\n1\n1\t2\n999, 0\n", Problem::TabSeparated, 3},
    {"tab_between_triples", "T\n2\n1, 2\t 3\n999, 0, 0\n", Problem::TabSeparated, 3},
    {"blank_between_numbers", "T\n1\n1 2\n999, 0\n", Problem::NotANumber, 3},
    {"nul_in_a_number", "T\n1\n1\0, 2\n999, 0\n"s, Problem::NotANumber, 3},
    {"nul_line", "T\n1\n1, 2\n\0\n999, 0\n"s, Problem::NotANumber, 4},
    {"nul_in_the_iopt", "T\n\0\n1, 2\n999, 0\n"s, Problem::IoptNotWhole, 2},
    // What an editor that saves "Unicode" writes, in either byte order.
    {"utf16_file", "\xFF\xFET\0\n\0001\0\n\0001\0,\0 \0002\0\n\0"s, Problem::Utf16File, 1},
    {"utf16_big_endian_file", "\xFE\xFF\0T\0\n\0001\0\n"s, Problem::Utf16File, 1},
};

class RefusedTest : public ::testing::TestWithParam<Refused> {};

TEST_P(RefusedTest, names_the_line) {
    const Refused& c = GetParam();
    ScratchFolder folder;
    ObservationData data;
    const Diagnosis d = ReadObservationFile(folder.Write("bad.txt", c.bytes), data);
    EXPECT_EQ(d.problem, c.problem) << MessageText(d);
    EXPECT_EQ(d.line, c.line);
    const std::string text = MessageText(d);
    // The bad bytes may hold a NUL, and one copied into the message would end it early for code
    // that takes C strings.
    EXPECT_EQ(text.find('\0'), std::string::npos);
    // Searching backwards from position 0 can match at the very start alone, so this is a test of
    // the prefix.
    EXPECT_EQ(text.rfind("Γραμμή " + std::to_string(c.line) + ":", 0), 0u) << text;
}

INSTANTIATE_TEST_SUITE_P(Files, RefusedTest, ::testing::ValuesIn(kRefused),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace polyfit
