// The lab report with the statistics of its fit: each coefficient's interval
// beside its ± sd, R² and adjusted R², the marked observations and which
// model the data support; and, without them, the report it always was.

#include <gtest/gtest.h>

#include <string>

#include "engine/adjustment.h"
#include "messages/lab_report_content.h"
#include "messages/statistics_meaning.h"
#include "plot/snapshot.h"
#include "stats/fit_statistics.h"
#include "tests/support/test_support.h"

namespace polyfit {
namespace {

struct Fitted {
    FitState state;
    plot::FitSnapshot fit;
    stats::FitStatistics statistics;
};

Fitted Fit(const std::string& file, std::initializer_list<int> terms) {
    Fitted f;
    f.state.InputPath = testing::DataPath("stats/" + file);
    for (int k = 1; k <= kTermCount; ++k) SetTermSelected(f.state, k, false);
    for (int k : terms) SetTermSelected(f.state, k, true);
    EXPECT_TRUE(RunAdjustment(f.state, static_cast<std::int16_t>(terms.size())).ok());
    f.fit = *plot::TakeSnapshot(f.state);
    f.statistics = stats::StatisticsOf(f.state);
    return f;
}

std::string Text(const LabReportContent& c) {
    std::string text;
    for (const LabReportLine& line : c.lines) text += line.text + "\n";
    return text;
}

TEST(LabReportStatistics, carry_intervals_r2_the_marks_and_the_models_choice) {
    const Fitted f = Fit("pendulum.obs", {1, 2, 5});
    const std::string text =
        Text(ComposeLabReport(f.fit, {"24/12/2026", "9.9"}, ',', &f.statistics));
    // R: confint(lm(obs ~ x + I(x^2))) gives 3.8641 … 4.2037 for the slope,
    // written at the decimal place of its rounding, 4.034 ± 0.066.
    EXPECT_NE(text.find("A2 = 4,034 ± 0,066 (95 %: 3,864 … 4,204)"), std::string::npos) << text;
    EXPECT_NE(text.find("R² = 0,999936 · προσαρμοσμένο R² = 0,999911"), std::string::npos) << text;
    EXPECT_NE(text.find(MarkedListText(f.statistics)), std::string::npos) << text;
    EXPECT_NE(text.find(ModelChoiceText(f.statistics, ',')), std::string::npos) << text;
    EXPECT_NE(text.find("A1, A2"), std::string::npos) << text;
}

TEST(LabReportStatistics, without_them_the_report_is_as_it_was) {
    const Fitted f = Fit("pendulum.obs", {1, 2, 5});
    const LabReportContent plain = ComposeLabReport(f.fit, {"24/12/2026", "9.9"}, ',');
    EXPECT_EQ(Text(plain).find("95 %"), std::string::npos);
    EXPECT_EQ(Text(plain).find("R²"), std::string::npos);
    // Statistics of another fit are left out rather than mixed in.
    const Fitted other = Fit("outlier.obs", {1, 2});
    EXPECT_EQ(Text(ComposeLabReport(f.fit, {"24/12/2026", "9.9"}, ',', &other.statistics)),
              Text(plain));
}

TEST(LabReportStatistics, say_which_sd_and_warn_of_terms_the_data_cannot_tell_apart) {
    const Fitted f = Fit("collinear.obs", {1, 2});
    const std::string text =
        Text(ComposeLabReport(f.fit, {"24/12/2026", "9.9"}, '.', &f.statistics));
    ASSERT_EQ(f.statistics.strongCorrelations.size(), 1u);
    EXPECT_NE(text.find(CorrelationWarningText(f.statistics.strongCorrelations[0], '.')),
              std::string::npos)
        << text;
}

}  // namespace
}  // namespace polyfit
