/*
 * Checks the report both as text and as a file on disk. RenderReport gives the text, which Lines
 * splits so that a test can look at single lines and columns; WriteReport works on real files in
 * the test's folder, which are then read back. The tests start from WorkedExample or a blank
 * FitState and change just the fields in question. A refused write must return false and show
 * exactly one message that tells its cause.
 */
#include "report/report_writer.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "messages/message.h"
#include "engine/problems.h"
#include "tests/report/report_test_support.h"

namespace polyfit {
namespace {

namespace fs = std::filesystem;

// The state of the worked example: three terms fitted, three residuals.
FitState WorkedExample() {
    FitState state;
    state.Title = "Test";
    for (int k = 1; k <= kTermCount; ++k) state.CoefficientSigmas(k) = SlotValue::IntegerZero();
    state.Coefficients(1) = 2.5;
    state.Coefficients(2) = -12.75;
    state.Coefficients(5) = 3.0;
    state.CoefficientSigmas(1) = SlotValue::Real(1.25);
    state.CoefficientSigmas(2) = SlotValue::Real(3.5);
    state.CoefficientSigmas(5) = SlotValue::Real(2.0);
    state.Sigma0 = 1.5;
    state.ObservationCount = 3;
    // The third residual keeps this 0.0 and is still listed, as " 3       0.0000".
    state.Residuals = OneBasedVector<double>(3, 0.0);
    state.Residuals(1) = 1.25;
    state.Residuals(2) = -2.5;
    return state;
}

// Only text closed by "\r\n" becomes a line: "a\r\nb\r\n" gives two lines and leaves start at 6,
// the size of the text. A last piece without its line end is not returned, but the check after the
// loop reports it.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2) {
        lines.push_back(text.substr(start, end - start));
    }
    EXPECT_EQ(start, text.size()) << "text after the last line end";
    return lines;
}

class ReportWriterTest : public TempFolderTest {};

TEST_F(ReportWriterTest, worked_example_is_written_byte_for_byte) {
    FitState state = WorkedExample();
    state.OutputPath = (folder() / "report.txt").string();
    ASSERT_TRUE(WriteReport(state, '.'));
    EXPECT_EQ(ReadBytes(state.OutputPath), ReadBytes(DataPath("worked_example.txt")));
    EXPECT_TRUE(messages().empty());
}

TEST_F(ReportWriterTest, worked_example_under_a_comma_changes_only_the_separators) {
    std::string expected = ReadBytes(DataPath("worked_example.txt"));
    // Every dot is exchanged, so the stored file may hold a dot only as a decimal separator; one
    // in the title or a heading would break this test.
    for (char& c : expected) {
        if (c == '.') c = ',';
    }
    EXPECT_EQ(RenderReport(WorkedExample(), ','), expected);
}

TEST_F(ReportWriterTest, report_before_any_run_is_written_byte_for_byte) {
    FitState state;
    ResetOnLoad(state);
    state.OutputPath = (folder() / "report.txt").string();
    ASSERT_TRUE(WriteReport(state, '.'));
    EXPECT_EQ(ReadBytes(state.OutputPath), ReadBytes(DataPath("before_any_run.txt")));
}

TEST_F(ReportWriterTest,
       a_coefficient_text_past_column_30_puts_the_deviation_on_a_line_of_its_own) {
    FitState state = WorkedExample();
    // "-1.23456789012345E-300 " is 23 characters from column 8: it ends at
    // column 30, so the next character would land at 31.
    state.Coefficients(1) = -1.23456789012345e-300;
    const std::vector<std::string> lines = Lines(RenderReport(state, '.'));
    // The worked example takes 30 lines, 27 before the residuals and one for each of the three;
    // the deviation moved down makes 31.
    ASSERT_EQ(lines.size(), 31u);
    EXPECT_EQ(lines[6], " 1     -1.23456789012345E-300 ");
    // The blank before 1.25 is the place of its sign, in column 30, so the digits begin in column
    // 31 just as those of 3.5 do on the next line.
    EXPECT_EQ(lines[7], std::string(29, ' ') + " 1.25 ");
    EXPECT_EQ(lines[8], " 2     -12.75                 3.5 ");
}

TEST_F(ReportWriterTest, a_coefficient_text_ending_at_column_29_keeps_its_line) {
    FitState state = WorkedExample();
    // From column 8 the 22 characters, closing blank included, end at column 29, so column 30 is
    // still free for the deviation. One digit more is the case of the test above.
    state.Coefficients(1) = -1.2345678901234e-300;  // 22 characters printed
    const std::vector<std::string> lines = Lines(RenderReport(state, '.'));
    ASSERT_EQ(lines.size(), 30u);
    EXPECT_EQ(lines[6], " 1     -1.2345678901234E-300  1.25 ");
}

TEST_F(ReportWriterTest, residual_text_stands_at_column_10_up_to_the_largest_observation_number) {
    FitState state;
    state.ObservationCount = kMaxRecords;
    state.Residuals = OneBasedVector<double>(kMaxRecords, 0.0);
    state.Residuals(kMaxRecords) = -0.5;
    const std::vector<std::string> lines = Lines(RenderReport(state, '.'));
    ASSERT_EQ(lines.size(), 27u + kMaxRecords);
    EXPECT_EQ(lines[27], " 1       0.0000");
    // Residual i stands at index 27 + i - 1, because indices 0 to 26 come before the listing. With
    // four digits the number and its leading blank take 5 columns and 4 blanks follow; with five
    // digits they take 6 and 3 follow, so the residual starts in column 10 either way.
    EXPECT_EQ(lines[27 + 9999 - 1], " 9999    0.0000");
    EXPECT_EQ(lines.back(), " 32766   -0.5000");
}

TEST_F(ReportWriterTest, report_stops_at_the_last_residual_held) {
    FitState state = WorkedExample();
    // Five observations are counted but three residuals held, so the listing must end at 27 + 3 =
    // 30 lines and not read past the vector.
    state.ObservationCount = 5;  // as a run ended early can leave it
    const std::vector<std::string> lines = Lines(RenderReport(state, '.'));
    ASSERT_EQ(lines.size(), 30u);
    EXPECT_EQ(lines.back(), " 3       0.0000");
}

TEST_F(ReportWriterTest, writing_twice_gives_identical_files_and_replaces_a_longer_one) {
    FitState state = WorkedExample();
    state.OutputPath = (folder() / "report.txt").string();
    // The old content is longer than the report, so a write that did not cut the file short would
    // leave a tail of x and fail the comparison with RenderReport.
    WriteBytes(state.OutputPath, std::string(10000, 'x'));
    ASSERT_TRUE(WriteReport(state, '.'));
    const std::string first = ReadBytes(state.OutputPath);
    ASSERT_TRUE(WriteReport(state, '.'));
    EXPECT_EQ(ReadBytes(state.OutputPath), first);
    EXPECT_EQ(first, RenderReport(state, '.'));
    EXPECT_EQ(FileCount(), 1) << "a temporary file was left behind";
}

TEST_F(ReportWriterTest, a_file_name_as_long_as_the_file_system_allows_is_written) {
    FitState state = WorkedExample();
    // Linux file systems commonly limit a name to 255 bytes. A temporary file named by adding to
    // this name could not be created.
    state.OutputPath = (folder() / std::string(255, 'r')).string();
    ASSERT_TRUE(WriteReport(state, '.')) << (messages().empty() ? "" : messages()[0]);
    EXPECT_EQ(ReadBytes(state.OutputPath), RenderReport(state, '.'));
}

TEST_F(ReportWriterTest, output_naming_the_input_file_is_refused_and_the_observations_stay) {
    const fs::path input = folder() / "obs.txt";
    const std::string observations = "Τίτλος\n1\n1, 2\n999, 0\n";
    WriteBytes(input, observations);
    // The folder has to exist, since "sub/.." is resolved through the file system.
    fs::create_directory(folder() / "sub");
    // A hard link has a path of its own that does not resolve to obs.txt, so only a comparison of
    // the files themselves, not of their paths, can tell that the two are one.
    fs::create_hard_link(input, folder() / "link.txt");
    const std::vector<std::string> spellings = {
        input.string(),
        (folder() / "." / "obs.txt").string(),
        (folder() / "sub" / ".." / "obs.txt").string(),
        (folder() / "link.txt").string(),
    };
    for (const std::string& output : spellings) {
        FitState state = WorkedExample();
        state.InputPath = input.string();
        state.OutputPath = output;
        // The recorder lasts for the whole test, so it is emptied in each round to make
        // messages()[0] belong to this spelling.
        messages().clear();
        EXPECT_FALSE(WriteReport(state, '.')) << output;
        ASSERT_EQ(messages().size(), 1u) << output;
        EXPECT_NE(messages()[0].find("αρχείο εισόδου"), std::string::npos) << messages()[0];
        EXPECT_NE(messages()[0].find(output), std::string::npos) << messages()[0];
        EXPECT_EQ(ReadBytes(input), observations) << output;
    }
}

TEST_F(ReportWriterTest, output_beside_a_missing_input_is_written) {
    FitState state = WorkedExample();
    // With no file at InputPath there is nothing the output could be the same as, and the failed
    // lookup must not turn into a refusal or a message.
    state.InputPath = (folder() / "gone.txt").string();
    state.OutputPath = (folder() / "report.txt").string();
    EXPECT_TRUE(WriteReport(state, '.'));
    EXPECT_TRUE(messages().empty());
}

TEST_F(ReportWriterTest, unwritable_targets_are_refused_with_their_cause) {
    fs::create_directory(folder() / "a folder");
    struct Case {
        std::string path;
        std::string cause;
    };
    // Each path fails for a different reason, and the message must name that one. /dev/null would
    // accept the bytes and drop them, so the kind of file has to be looked at, not only whether a
    // write succeeds.
    const std::vector<Case> cases = {
        {"", "όνομα αρχείου εξόδου"},
        {(folder() / "missing" / "report.txt").string(), "φάκελος του αρχείου εξόδου δεν υπάρχει"},
        {(folder() / "a folder").string(), "είναι φάκελος"},
        {"/dev/null", "δεν είναι κανονικό αρχείο"},
    };
    for (const Case& c : cases) {
        FitState state = WorkedExample();
        state.OutputPath = c.path;
        messages().clear();
        EXPECT_FALSE(WriteReport(state, '.')) << c.path;
        ASSERT_EQ(messages().size(), 1u) << c.path;
        EXPECT_NE(messages()[0].find(c.cause), std::string::npos) << messages()[0];
    }
    // FileCount counts folders as well as files, but does not look inside them, hence the separate
    // check that the folder is empty.
    EXPECT_EQ(FileCount(), 1) << "only the folder made above";
    EXPECT_TRUE(fs::is_empty(folder() / "a folder"));
}

TEST_F(ReportWriterTest, a_link_stays_a_link_and_its_file_receives_the_report) {
    const fs::path real = folder() / "real.txt";
    const fs::path link = folder() / "link.txt";
    WriteBytes(real, "old");
    fs::create_symlink(real, link);
    FitState state = WorkedExample();
    state.OutputPath = link.string();
    ASSERT_TRUE(WriteReport(state, '.'));
    // is_symlink looks at the link itself, without following it. Renaming a new file onto the
    // link's path would replace the link and leave real.txt with its old content.
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(ReadBytes(real), RenderReport(state, '.'));
}

TEST_F(ReportWriterTest, a_replaced_file_keeps_its_permissions) {
    FitState state = WorkedExample();
    state.OutputPath = (folder() / "report.txt").string();
    WriteBytes(state.OutputPath, "old");
    // Mode 0640 differs from the 0644 that new files usually get and from the 0600 of mkstemp, so
    // permissions not carried over from the old file would show.
    const fs::perms chosen = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read;
    fs::permissions(state.OutputPath, chosen);
    ASSERT_TRUE(WriteReport(state, '.'));
    EXPECT_EQ(fs::status(state.OutputPath).permissions(), chosen);
}

}  // namespace
}  // namespace polyfit
