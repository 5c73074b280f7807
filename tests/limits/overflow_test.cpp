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

// Values too small for doubles: their squares fall below the normal range,
// which once passed for values too large (the inverse overflowed) or for a
// singular system (the squares rounded to zero). The message names the term
// and the variable whose unit to change.
struct TooSmall {
    const char* name;
    std::string bytes;
    std::vector<int> terms;
    const char* term;
    const char* unit;
};

void PrintTo(const TooSmall& c, std::ostream* os) { *os << c.name; }

const TooSmall kTooSmall[] = {
    {"line_whose_inverse_overflowed",
     "T\n1\n1e-156, 1e-156\n2e-156, 3e-156\n3e-156, 2e-156\n999, 0\n",
     {1, 2},
     "A2 X",
     "του X"},
    {"line_whose_squares_round_to_zero",
     "T\n1\n1e-170, 1e-170\n2e-170, 3e-170\n3e-170, 2e-170\n999, 0\n",
     {1, 2},
     "A2 X",
     "του X"},
    {"fourth_power_of_x",
     "T\n1\n1e-80, 1\n2e-80, 3\n3e-80, 2\n4e-80, 5\n999, 0\n",
     {1, 2, 5},
     "A5 X^2",
     "του X"},
    {"y_alone", "T\n2\n1, 1e-170, 1\n2, 3e-170, 2\n999, 0, 0\n", {1, 3}, "A3 Y", "του Y"},
    {"product_of_x_and_y",
     "T\n2\n1e-100, 1e-100, 1\n2e-100, 1e-100, 2\n999, 0, 0\n",
     {1, 4},
     "A4 XY",
     "του X ή του Y"},
};

class TooSmallTest : public ::testing::TestWithParam<TooSmall> {};

TEST_P(TooSmallTest, is_refused_as_too_small_naming_the_term) {
    const TooSmall& c = GetParam();
    ScratchFolder folder;
    FitState state = FittedState(folder);
    const auto run = Compute(state, folder.Write("small.txt", c.bytes), c.terms);
    EXPECT_EQ(run.diagnosis.problem, Problem::ValuesTooSmall);
    ASSERT_EQ(run.messages.size(), 1u);
    const std::string& text = run.messages[0];
    EXPECT_NE(text.find(std::string("του όρου ") + c.term + " είναι πολύ μικρές"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find(std::string("τη μονάδα ") + c.unit + ")"), std::string::npos) << text;
    EXPECT_TRUE(state == run.before);
}

INSTANTIATE_TEST_SUITE_P(Files, TooSmallTest, ::testing::ValuesIn(kTooSmall),
                         [](const auto& info) { return std::string(info.param.name); });

// The residuals' squares underflow: the deviations were printed 9 % off, or
// as 0, without a word.
TEST(TooSmall, observed_values_whose_residuals_square_to_nothing_are_refused) {
    ScratchFolder folder;
    FitState state = FittedState(folder);
    for (const char* bytes : {"T\n1\n1, 1e-160\n2, 2e-160\n3, 3.1e-160\n999, 0\n",
                              "T\n1\n1, 1e-162\n2, 2e-162\n3, 3.1e-162\n999, 0\n",
                              "T\n2\n1, 0, 1e-170\n2, 1, 2e-170\n3, 0, 3.1e-170\n999, 0, 0\n"}) {
        const auto run = Compute(state, folder.Write("small.txt", bytes), {1, 2});
        EXPECT_EQ(run.diagnosis.problem, Problem::ObservedValuesTooSmall) << bytes;
        EXPECT_EQ(run.messages, std::vector<std::string>{MessageText(run.diagnosis)});
        EXPECT_TRUE(state == run.before);
    }
}

TEST(TooSmall, small_values_whose_squares_stay_normal_are_fitted) {
    ScratchFolder folder;
    FitState state = FittedState(folder);
    // X² down to 1e-300 keeps its digits; one X far smaller among ordinary
    // ones does not matter either.
    for (const char* bytes : {"T\n1\n1e-150, 1e-150\n2e-150, 3e-150\n3e-150, 2e-150\n999, 0\n",
                              "T\n1\n1e-200, 1\n1, 3\n2, 4\n999, 0\n"}) {
        const auto run = Compute(state, folder.Write("small.txt", bytes), {1, 2});
        EXPECT_TRUE(run.diagnosis.ok()) << MessageText(run.diagnosis);
    }
}

}  // namespace
}  // namespace polyfit

namespace polyfit {
namespace {

// With σ the guard weighs each residual by its σ: residuals of 10⁻¹⁶⁰ with
// σ = 10⁻¹⁴⁰ are a hundred-millionth of a billionth of their σ, whose squares
// keep their digits; residuals of 10⁻²⁵ with σ = 10¹⁴⁴ are 10⁻¹⁶⁹ of theirs,
// whose squares do not. A σ whose inverse square nears the limits is refused
// at its line before any of that.
TEST(TooSmall, weighted_residuals_are_judged_against_their_sigma) {
    struct Case {
        const char* name;
        const char* bytes;
        Problem problem;
        std::int64_t line;
    };
    const Case cases[] = {
        {"small.txt", "W\n1, σ\n1, 1e-160, 1e-140\n2, 2e-160, 1e-140\n3, 3.1e-160, 1e-140\n999, 0, 0\n",
         Problem::None, 0},
        {"wide.txt",
         "W\n1, σ\n1e100, 1e-25, 1e144\n2e100, 2e-25, 1e144\n3e100, 3.1e-25, 1e144\n999, 0, 0\n",
         Problem::ObservedValuesTooSmall, 0},
        {"beyond.txt", "W\n1, σ\n1e100, 1e-5, 1e154\n2e100, 2e-5, 1\n999, 0, 0\n",
         Problem::SigmaTooLarge, 3},
    };
    ScratchFolder folder;
    FitState state = FittedState(folder);
    for (const Case& c : cases) {
        const auto run = Compute(state, folder.Write(c.name, c.bytes), {2});
        EXPECT_EQ(run.diagnosis.problem, c.problem) << c.name << ": " << MessageText(run.diagnosis);
        EXPECT_EQ(run.diagnosis.line, c.line) << c.name;
    }
}

}  // namespace
}  // namespace polyfit
