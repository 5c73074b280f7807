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
    while (std::getline(lines, line)) {
        ++count;
        last = line;
    }
    EXPECT_EQ(count, 27 + kMaxRecords);
    // The largest observation number still leaves column 10 to the residual.
    ASSERT_GE(last.size(), 10u);
    EXPECT_EQ(last.substr(0, 7), " 32766 ");
    EXPECT_NE(last[9], ' ') << last;
    EXPECT_EQ(last.substr(0, 9).find_first_not_of(" 0123456789"), std::string::npos) << last;
}

TEST(RecordCount, one_record_more_is_refused_naming_the_line_and_the_fit_stays) {
    ScratchFolder folder;
    FitState state = FittedState(folder);
    const auto run =
        Compute(state, folder.Write("too_many.txt", RecordsFile(kMaxRecords + 1)), {1, 2});
    EXPECT_EQ(run.diagnosis.problem, Problem::TooManyRecords);
    ASSERT_EQ(run.messages.size(), 1u);
    // Title and Iopt take lines 1 and 2: record 32 767 stands on line 32 769.
    EXPECT_EQ(run.messages[0].rfind("Γραμμή 32769:", 0), 0u) << run.messages[0];
    EXPECT_NE(run.messages[0].find("32766"), std::string::npos) << run.messages[0];
    EXPECT_TRUE(state == run.before);
}

}  // namespace
}  // namespace polyfit
