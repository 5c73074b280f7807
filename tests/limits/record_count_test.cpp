// The record count is a 16-bit number counted before every record, the
// terminator included: 32 766 data records are the most a file can hold.

#include <gtest/gtest.h>

#include <sstream>

#include "report/report_writer.h"
#include "tests/limits/limits_support.h"

namespace polyfit {
namespace {

using limits::Compute;
using limits::FittedState;
using limits::RecordsFile;
using limits::ScratchFolder;

// n two-variable records and the terminator.
std::string TriplesFile(int n) {
    std::string text = "Τριάδες\n2\n";
    for (int i = 1; i <= n; ++i) {
        // The first number is negated so that it never equals 999, the number that opens the
        // terminator; counting upwards, it would at i = 999. For example, i = 8 gives "-8, 1, 1".
        text += std::to_string(-i) + ", " + std::to_string(i % 7) + ", 1\n";
    }
    return text + "999, 0, 0\n";
}

// `fitted` picks the branch of the test: a complete fit, or a refusal that leaves the state alone.
struct RecordCount {
    const char* name;
    std::string bytes;
    std::vector<int> terms;
    bool fitted;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the name instead of the
// object's raw bytes.
void PrintTo(const RecordCount& c, std::ostream* os) { *os << c.name; }

// Each record layout stands once at the limit and once a single record past it.
const RecordCount kCounts[] = {
    {"the_most_pairs", RecordsFile(kMaxRecords), {1, 2}, true},
    {"the_most_triples", TriplesFile(kMaxRecords), {1, 2, 3}, true},
    {"one_pair_more", RecordsFile(kMaxRecords + 1), {1, 2}, false},
    {"one_triple_more", TriplesFile(kMaxRecords + 1), {1, 2, 3}, false},
};

class RecordCountTest : public ::testing::TestWithParam<RecordCount> {};

TEST_P(RecordCountTest, holds_32766_records_and_refuses_one_more_naming_its_line) {
    const RecordCount& c = GetParam();
    ScratchFolder folder;
    // Starting from an earlier fit gives the refused cases results that could be lost.
    FitState state = FittedState(folder);
    const auto run = Compute(state, folder.Write("records.txt", c.bytes), c.terms);
    if (c.fitted) {
        ASSERT_TRUE(run.diagnosis.ok()) << MessageText(run.diagnosis);
        EXPECT_TRUE(run.messages.empty());
        EXPECT_EQ(state.ObservationCount, kMaxRecords);
        EXPECT_EQ(state.ObservationTable.rows(), static_cast<std::size_t>(kMaxRecords));
        EXPECT_EQ(state.Residuals.size(), static_cast<std::size_t>(kMaxRecords));
        return;
    }
    EXPECT_EQ(run.diagnosis.problem, Problem::TooManyRecords);
    // Title and Iopt take lines 1 and 2: record 32 767 stands on line 32 769.
    EXPECT_EQ(run.diagnosis.line, 3 + kMaxRecords);
    // Fatal, because the lines below index the first message.
    ASSERT_EQ(run.messages.size(), 1u);
    // Searching backwards from position 0 can match only there, so this tests a prefix.
    EXPECT_EQ(run.messages[0].rfind("Γραμμή 32769:", 0), 0u) << run.messages[0];
    EXPECT_NE(run.messages[0].find("32766"), std::string::npos) << run.messages[0];
    EXPECT_TRUE(state == run.before);
}

INSTANTIATE_TEST_SUITE_P(Files, RecordCountTest, ::testing::ValuesIn(kCounts),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RecordCount, the_most_records_are_fitted_and_every_residual_is_reported) {
    ScratchFolder folder;
    FitState state = FittedState(folder);
    const auto run = Compute(state, folder.Write("most.txt", RecordsFile(kMaxRecords)), {1, 2, 5});
    ASSERT_TRUE(run.diagnosis.ok()) << MessageText(run.diagnosis);
    EXPECT_TRUE(run.messages.empty());
    EXPECT_EQ(state.ObservationCount, kMaxRecords);
    EXPECT_EQ(state.Residuals.size(), static_cast<std::size_t>(kMaxRecords));

    const std::string report = RenderReport(state, '.');
    std::istringstream lines(report);
    std::string line;
    int count = 0;
    std::string last;
    // Splitting at "\n" adds no empty line after a final line break, so `last` is the last
    // residual's line.
    while (std::getline(lines, line)) {
        ++count;
        last = line;
    }
    // 27 lines besides one for each residual: 27 + 32766 = 32793.
    EXPECT_EQ(count, 27 + kMaxRecords);
    // The largest observation number still leaves column 10 to the residual.
    ASSERT_GE(last.size(), 10u);
    EXPECT_EQ(last.substr(0, 7), " 32766 ");
    // Index 9 is column 10, counted from 1.
    EXPECT_NE(last[9], ' ') << last;
    // A sign or decimal point of the residual that slipped into the first nine columns would be
    // found here.
    EXPECT_EQ(last.substr(0, 9).find_first_not_of(" 0123456789"), std::string::npos) << last;
}

}  // namespace
}  // namespace polyfit
