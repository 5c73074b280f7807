// Very long titles, fields and lines, and files far larger than any data set:
// each is answered with a message at its limit, without reading on to the end
// of a huge file or holding more than a field of it in memory.

#include <sys/resource.h>

#include <gtest/gtest.h>

#include <fstream>

#include "engine/observation_file.h"
#include "report/report_writer.h"
#include "tests/limits/limits_support.h"

namespace polyfit {
namespace {

namespace fs = std::filesystem;
using limits::Compute;
using limits::FittedState;
using limits::ScratchFolder;

using testing::Read;

struct LongField {
    const char* name;
    std::string bytes;
    Problem problem;  // None: read whole
    int line;         // of the refusal
};

void PrintTo(const LongField& c, std::ostream* os) { *os << c.name; }

// Begins with the line end that closes the title, then gives Iopt 1, two records and the
// terminator, so a title put in front makes a whole file.
const std::string kRecords = "\n1\n1, 1\n2, 3\n999, 0\n";
// A number of exactly n characters whose value is 1.
std::string LongOne(std::size_t n) { return "1." + std::string(n - 2, '0'); }

const LongField kLongFields[] = {
    {"title_at_its_limit", std::string(kMaxTitleBytes, 'T') + kRecords, Problem::None, 0},
    {"title_one_byte_over", std::string(kMaxTitleBytes + 1, 'T') + kRecords, Problem::TitleTooLong,
     1},
    {"quoted_title_at_its_limit", "\"" + std::string(kMaxTitleBytes, 'T') + "\"" + kRecords,
     Problem::None, 0},
    {"quoted_title_one_byte_over", "\"" + std::string(kMaxTitleBytes + 1, 'T') + "\"" + kRecords,
     Problem::TitleTooLong, 1},
    {"number_at_its_limit", "T\n1\n" + LongOne(kMaxNumberChars) + ", 1\n2, 3\n999, 0\n",
     Problem::None, 0},
    {"number_one_character_over", "T\n1\n1, 1\n2, " + LongOne(kMaxNumberChars + 1) + "\n999, 0\n",
     Problem::FieldTooLong, 4},
    {"iopt_one_character_over", "T\n" + LongOne(kMaxNumberChars + 1) + "\n1, 1\n999, 0\n",
     Problem::FieldTooLong, 2},
};

class LongFieldTest : public ::testing::TestWithParam<LongField> {};

TEST_P(LongFieldTest, is_read_up_to_its_limit_and_refused_beyond_it) {
    const LongField& c = GetParam();
    const Read r = testing::ReadText(c.bytes);
    if (c.problem == Problem::None) {
        ASSERT_TRUE(r.diagnosis.ok()) << MessageText(r.diagnosis);
        // The accepted cases share these values: two records, the first being 1, 1, whether its 1
        // is written short or by LongOne.
        EXPECT_EQ(r.data.n, 2);
        EXPECT_EQ(r.data.Table(1, 1), 1.0);
        EXPECT_EQ(r.data.Table(1, 2), 1.0);
    } else {
        EXPECT_EQ(r.diagnosis.problem, c.problem);
        EXPECT_EQ(r.diagnosis.line, c.line);
        // A title's limit is in bytes, a number's in characters.
        EXPECT_NE(MessageText(r.diagnosis)
                      .find(c.problem == Problem::TitleTooLong ? "65536 byte" : "4096 χαρακτήρες"),
                  std::string::npos)
            << MessageText(r.diagnosis);
        EXPECT_EQ(MessageText(r.diagnosis).rfind("Γραμμή " + std::to_string(c.line) + ":", 0), 0u);
    }
}

INSTANTIATE_TEST_SUITE_P(Fields, LongFieldTest, ::testing::ValuesIn(kLongFields),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LongInput, a_title_at_its_limit_reaches_the_report_whole) {
    ScratchFolder folder;
    FitState state = FittedState(folder);
    // Each \xE1 byte becomes the two bytes of α in UTF-8, so half the limit in the file grows to
    // kMaxTitleBytes bytes once converted.
    const std::string title(kMaxTitleBytes / 2, '\xE1');  // α in Windows-1253
    const auto run = Compute(state, folder.Write("t.txt", title + kRecords), {1});
    ASSERT_TRUE(run.diagnosis.ok()) << MessageText(run.diagnosis);
    std::string alphas;
    for (std::size_t i = 0; i < title.size(); ++i) alphas += "α";
    const std::string report = RenderReport(state, '.');
    // The line end is compared along with the letters, so a title cut short or run on fails.
    EXPECT_EQ(report.substr(0, alphas.size() + 2), alphas + "\r\n");
}

TEST(LongInput, blanks_of_any_length_around_a_number_are_only_blanks) {
    // These are 1,048,576 blanks, far more than the 4096 characters a number may have, so they
    // must not count towards the field's length.
    const std::string blanks(1 << 20, ' ');
    const Read r =
        testing::ReadText("T\n1\n" + blanks + "1," + blanks + "\t2" + blanks + "\n2, 3\n999, 0\n");
    ASSERT_TRUE(r.diagnosis.ok()) << MessageText(r.diagnosis);
    EXPECT_EQ(r.data.Table(1, 2), 2.0);
}

TEST(LongInput, a_line_of_a_million_fields_is_refused_as_one_record_too_long) {
    // One digit and 349,525 pieces of three bytes make exactly 1,048,576 bytes, which is 349,526
    // fields where Iopt 1 needs two.
    std::string line = "1";
    while (line.size() < (1u << 20)) line += ", 1";
    const Read r = testing::ReadText("T\n1\n" + line + "\n999, 0\n");
    EXPECT_EQ(r.diagnosis.problem, Problem::WrongFieldCount);
    EXPECT_EQ(r.diagnosis.line, 3);
    EXPECT_GT(r.diagnosis.found, r.diagnosis.needed);
}

// On Linux ru_maxrss is in kilobytes. It is a high-water mark that never falls, so only its growth
// between two calls says anything about the work done in between.
long PeakResidentKilobytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// 100 MB of `pattern` after `head`, written piece by piece so that the test
// itself never holds the file in memory.
std::string WriteHugeFile(const ScratchFolder& folder, const std::string& head,
                          const std::string& pattern) {
    constexpr std::size_t kSize = 100u << 20;
    const fs::path path = folder.path() / "huge.txt";
    std::ofstream out(path, std::ios::binary);
    out << head;
    // The piece is made of whole patterns, so no record is broken where two pieces meet. Both the
    // 5-byte and the 10-byte pattern stop at 65,540 bytes, the first multiple past 65,536, and the
    // file may pass kSize by less than one piece.
    std::string piece;
    while (piece.size() < (1u << 16)) piece += pattern;
    for (std::size_t written = head.size(); written < kSize; written += piece.size()) out << piece;
    // Leaving the function destroys the stream, which flushes and closes the file before the
    // caller reads it.
    return path.string();
}

struct HugeFile {
    const char* name;
    std::string head;
    std::string pattern;
    Problem problem;
    int line;
};

void PrintTo(const HugeFile& c, std::ostream* os) { *os << c.name; }

const HugeFile kHugeFiles[] = {
    {"digits_without_a_line_end", "", "0123456789", Problem::TitleTooLong, 1},
    {"digits_after_the_iopt", "T\n1\n", "0123456789", Problem::FieldTooLong, 3},
    {"records_without_a_terminator", "T\n1\n", "1, 2\n", Problem::TooManyRecords, 32769},
};

class HugeFileTest : public ::testing::TestWithParam<HugeFile> {};

TEST_P(HugeFileTest, is_refused_at_its_limit_in_bounded_memory) {
    const HugeFile& c = GetParam();
    ScratchFolder folder;
    // Starting from a finished fit gives the state results that a refused file could spoil; the
    // comparison with run.before looks for that.
    FitState state = FittedState(folder);
    const std::string path = WriteHugeFile(folder, c.head, c.pattern);
    // Taken after the first fit and the writing of the file, so that their memory is already in
    // the peak and not charged to the reader.
    const long peakBefore = PeakResidentKilobytes();
    const auto run = Compute(state, path, {1, 2});
    const long grown = PeakResidentKilobytes() - peakBefore;
    EXPECT_EQ(run.diagnosis.problem, c.problem);
    EXPECT_EQ(run.diagnosis.line, c.line);
    ASSERT_EQ(run.messages.size(), 1u);
    EXPECT_TRUE(state == run.before);
    // The file is 100 MB; what the reader holds is a buffer and one field.
    EXPECT_LT(grown, 16 * 1024) << "peak resident memory grew by " << grown << " kB";
}

INSTANTIATE_TEST_SUITE_P(Files, HugeFileTest, ::testing::ValuesIn(kHugeFiles),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace polyfit
