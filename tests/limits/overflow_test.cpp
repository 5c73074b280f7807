// Values that fit a double but overflow on the way: in a power, in a sum of
// the normal equations, in the residuals. The run is refused with a message,
// and neither the labels nor the report ever show an infinity or a NaN.

#include <gtest/gtest.h>

#include <cctype>

#include "report/number_text.h"
#include "report/report_writer.h"
#include "tests/limits/limits_support.h"

namespace polyfit {
namespace {

using limits::Compute;
using limits::FittedState;
using limits::ScratchFolder;

// What a C library prints for a non-finite double, in any case.
bool SpellsNonFinite(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text.find("inf") != std::string::npos || text.find("nan") != std::string::npos;
}

// The labels of the main window and the report, past its title line.
std::string Shown(const FitState& state) {
    std::string shown;
    for (int k = 1; k <= kTermCount; ++k) {
        shown += NumberText(state.Coefficients(k), '.') + " ";
        shown += NumberText(state.CoefficientSigmas(k), '.') + " ";
    }
    shown += NumberText(state.Sigma0, '.') + "\n";
    const std::string report = RenderReport(state, '.');
    return shown + report.substr(report.find("\r\n"));
}

struct Overflowing {
    const char* name;
    std::string bytes;
    std::vector<int> terms;
};

void PrintTo(const Overflowing& c, std::ostream* os) { *os << c.name; }

const Overflowing kOverflowing[] = {
    {"seventh_power", "T\n1\n1e45, 1\n2, 2\n999, 0\n", {1, 15}},
    {"square_through_the_product", "T\n1\n1e155, 1\n2, 2\n999, 0\n", {1, 5}},
    {"sum_of_observed_values", "T\n1\n1, 1.7e308\n2, 1.7e308\n999, 0\n", {1}},
    {"sum_of_squares_of_x", "T\n1\n1e154, 1\n1.2e154, 1\n999, 0\n", {2}},
    {"product_of_x_and_y", "T\n2\n1e160, 1e160, 1\n2, 2, 2\n999, 0, 0\n", {1, 4}},
    {"residual_sum", "T\n1\n1, 1e200\n2, -1e200\n999, 0\n", {1}},
};

class OverflowTest : public ::testing::TestWithParam<Overflowing> {};

TEST_P(OverflowTest, is_refused_and_nothing_non_finite_is_shown) {
    const Overflowing& c = GetParam();
    ScratchFolder folder;
    FitState state = FittedState(folder);
    const auto run = Compute(state, folder.Write("big.txt", c.bytes), c.terms);
    EXPECT_EQ(run.diagnosis.problem, Problem::Overflow);
    ASSERT_EQ(run.messages.size(), 1u);
    EXPECT_NE(run.messages[0].find("υπερχείλιση"), std::string::npos) << run.messages[0];
    EXPECT_TRUE(state == run.before);
    EXPECT_FALSE(SpellsNonFinite(Shown(state))) << Shown(state);
}

INSTANTIATE_TEST_SUITE_P(Files, OverflowTest, ::testing::ValuesIn(kOverflowing),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Overflow, values_near_the_largest_double_that_do_not_overflow_are_fitted_and_shown) {
    ScratchFolder folder;
    FitState state = FittedState(folder);
    // Four observations make every step of the solve exact, so the residuals
    // are 0 and their squares cannot overflow.
    const auto run = Compute(
        state, folder.Write("big.txt", "T\n1\n1, 4e307\n2, 4e307\n3, 4e307\n4, 4e307\n999, 0\n"),
        {1});
    ASSERT_TRUE(run.diagnosis.ok()) << MessageText(run.diagnosis);
    EXPECT_EQ(state.Coefficients(1), 4e307);
    EXPECT_FALSE(SpellsNonFinite(Shown(state))) << Shown(state);
    EXPECT_NE(Shown(state).find("4E+307"), std::string::npos) << Shown(state);
}

}  // namespace
}  // namespace polyfit
