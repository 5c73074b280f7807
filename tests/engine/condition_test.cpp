// How many printed digits the conditioning leaves: the condition number of
// the normal matrix scaled to a unit diagonal, and the warning it earns
// after a completed run. The warning never changes a result.

#include "engine/condition.h"

#include <gtest/gtest.h>

#include "engine/adjustment.h"
#include "engine/packed_solver.h"
#include "tests/support/test_support.h"

namespace polyfit {
namespace {

using testing::DataPath;
using testing::MessageRecorder;
using testing::SelectTerms;
using testing::TempDir;

TEST(ScaledCondition, is_that_of_the_matrix_with_a_unit_diagonal) {
    // N rows (4, 3), (3, 9) scale to S rows (1, 0.5), (0.5, 1):
    // ‖S‖₁ = 1.5 and ‖S⁻¹‖₁ = 2, whatever the units of N.
    for (double unit : {1.0, 1e-3, 1e6}) {
        PackedMatrix normal;
        normal(1) = 4.0;
        normal(2) = 3.0 * unit;
        normal(3) = 9.0 * unit * unit;
        PackedMatrix inverse = normal;
        OneBasedArray<double, kTermCount> v;
        SolverStatus status = -1;
        SolvePackedSystem(inverse, v, 2, 2, status);
        ASSERT_EQ(status, kSolverDone);
        EXPECT_NEAR(ScaledConditionNumber(normal, inverse, 2), 3.0, 1e-14) << unit;
    }
}

// y = 1 + x + x² + x³ + x⁴ + x⁵ at x = 0 … 20 (the first Wampler set), with
// x written as (x − offset) / unit.
// `noisy`: each value off the curve by up to 200, so that the
// residuals are no rounding noise.
std::string FifthDegree(double offset, double unit, bool noisy = false) {
    std::string text = "Πέμπτου βαθμού\n1\n";
    for (int x = 0; x <= 20; ++x) {
        double y = 0.0;
        for (int p = 5; p >= 0; --p) y = y * x + 1.0;
        if (noisy) y += 100.0 * (x * 7 % 5 - 2);
        text += std::to_string((x - offset) / unit) + ", " + std::to_string(y) + "\n";
    }
    return text + "999, 0\n";
}

// The fifth-degree data again, over X and Y, with one term in Y only: XY.
std::string FifthDegreeAndXY() {
    std::string text = "Πέμπτου βαθμού και XY\n2\n";
    for (int x = 0; x <= 20; ++x) {
        const int y = 1 + x % 3;
        double d = 0.0;
        for (int p = 5; p >= 0; --p) d = d * x + 1.0;
        text += std::to_string(x) + ", " + std::to_string(y) + ", " +
                std::to_string(d + 0.5 * x * y) + "\n";
    }
    return text + "999, 0, 0\n";
}

// An exact straight line over 1,000 points.
// X = 1 … 998: an X of 999 would end the data.
std::string LineUpTo998() {
    std::string text = "Ευθεία\n1\n";
    for (int x = 1; x <= 998; ++x)
        text += std::to_string(x) + ", " + std::to_string(1 + 2 * x) + "\n";
    return text + "999, 0\n";
}

struct Conditioning {
    const char* name;
    std::string nist;   // a certified data set, or
    std::string bytes;  // a file of the test's own
    std::vector<int> terms;
    double lowest, highest;  // where κ must lie
    const char* digits;      // what the warning says, nullptr for none
    bool centreY = false;    // the advice is to centre Y as well as X
};

void PrintTo(const Conditioning& c, std::ostream* os) { *os << c.name; }

const std::vector<int> kToFifth = {1, 2, 5, 7, 9, 11};

const Conditioning kCases[] = {
    {"wampler1", "Wampler1", "", kToFifth, 6e6, 7e6, "μόνο τα πρώτα 8 περίπου είναι αξιόπιστα"},
    // Pontius' raw normal matrix has a condition near 10^26, yet its
    // coefficients come out with 12 right digits.
    {"pontius", "Pontius", "", {1, 2, 5}, 4e2, 5e2, nullptr},
    {"norris", "Norris", "", {1, 2}, 1, 1e2, nullptr},
    {"straight_line",
     "",
     "Ευθεία\n1\n1, 3.1\n2, 4.9\n3, 7.2\n4, 8.8\n999, 0\n",
     {1, 2},
     1,
     1e2,
     nullptr},
    {"line_over_1_to_998_with_all_eight_powers",
     "",
     LineUpTo998(),
     {1, 2, 5, 7, 9, 11, 13, 15},
     8e9,
     9.5e9,
     "μόνο τα πρώτα 5 περίπου είναι αξιόπιστα"},
    // A change of unit alone leaves the scaled condition as it is; centring
    // X is what helps, as the warning advises.
    {"fifth_degree_in_another_unit", "", FifthDegree(0, 20), kToFifth, 6e6, 7e6,
     "μόνο τα πρώτα 8 περίπου είναι αξιόπιστα"},
    {"fifth_degree_centred", "", FifthDegree(10, 10, true), kToFifth, 1e2, 1e4, nullptr},
    // Exact data: the residuals are rounding noise, and σ0 keeps no digit.
    {"fifth_degree_centred_and_exact", "", FifthDegree(10, 10), kToFifth, 1e2, 1e4,
     "του σ0 και των τυπικών αποκλίσεων κανένα δεν είναι αξιόπιστο"},
    // XY is the only term in Y, and Y must be centred too.
    {"fifth_degree_and_xy", "", FifthDegreeAndXY(), {1, 2, 4, 5, 7, 9, 11}, 7e6, 8.5e6,
     "μόνο τα πρώτα 8 περίπου είναι αξιόπιστα", true},
};

class ConditionOfARun : public ::testing::TestWithParam<Conditioning> {};

TEST_P(ConditionOfARun, warns_after_the_run_only_when_digits_are_lost) {
    const Conditioning& c = GetParam();
    TempDir dir;
    MessageRecorder messages;
    FitState state;
    state.InputPath =
        c.nist.empty() ? dir.Write("obs.txt", c.bytes) : DataPath("nist/" + c.nist + ".obs");
    SelectTerms(state, {});
    for (int k : c.terms) SetTermSelected(state, k, true);
    std::int16_t u = CountSelectedTerms(state);
    const Diagnosis run = RunAdjustment(state, u);
    ASSERT_TRUE(run.ok()) << MessageText(run);
    EXPECT_TRUE(messages.texts().empty()) << "the run itself warns of nothing";
    EXPECT_GE(state.ConditionNumber, c.lowest);
    EXPECT_LE(state.ConditionNumber, c.highest);

    if (const std::optional<LostDigitsWarning> warning = LostDigits(run, state))
        ShowWarning(*warning);
    if (c.digits == nullptr) {
        EXPECT_TRUE(messages.texts().empty()) << messages.texts()[0];
        return;
    }
    ASSERT_EQ(messages.texts().size(), 1u);
    const std::string& text = messages.texts()[0];
    EXPECT_NE(text.find(c.digits), std::string::npos) << text;
    // Centring helps the conditioning, not the residuals' cancellation.
    const char* advice = c.centreY ? "Μετατόπισε τα X και Y ώστε να κεντραριστούν"
                                   : "Μετατόπισε το X ώστε να κεντραριστεί";
    EXPECT_EQ(text.find(advice) != std::string::npos, c.lowest > 1e4) << text;
    EXPECT_EQ(text.find('\n'), std::string::npos) << "one line on standard error";
}

INSTANTIATE_TEST_SUITE_P(Files, ConditionOfARun, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A refused run leaves an earlier run's results, whose warning was given
// after that run.
TEST(LostDigits, a_refused_run_or_one_without_a_condition_warns_of_nothing) {
    FitState earlier;
    earlier.ConditionNumber = 1e12;
    EXPECT_TRUE(LostDigits(Diagnosis{}, earlier).has_value());
    EXPECT_FALSE(LostDigits(Diagnosis::Of(Problem::SingularSystem), earlier).has_value());
    EXPECT_FALSE(LostDigits(Diagnosis{}, FitState{}).has_value());
}

// The precise computation asked for and not made: said after every
// completed run, whatever the default's digits; residuals far below the
// observations cost digits even at a condition near 1.
TEST(LostDigits, tells_of_a_precise_computation_not_made_and_of_cancelled_residuals) {
    FitState state;
    state.ConditionNumber = 3.0;
    state.PreciseComputation = true;
    state.PreciseFailed = true;
    const std::optional<LostDigitsWarning> failed = LostDigits(Diagnosis{}, state);
    ASSERT_TRUE(failed.has_value());
    EXPECT_TRUE(failed->preciseFailed);
    EXPECT_FALSE(LostDigits(Diagnosis::Of(Problem::SingularSystem), state).has_value());
    state.PreciseFailed = false;
    state.PreciseComputation = false;
    EXPECT_FALSE(LostDigits(Diagnosis{}, state).has_value());
    state.ResidualCancellation = 1e5;
    EXPECT_FALSE(LostDigits(Diagnosis{}, state).has_value()) << "10 digits left";
    state.ResidualCancellation = 1.5e5;
    ASSERT_TRUE(LostDigits(Diagnosis{}, state).has_value());
    EXPECT_NEAR(DefaultTrustedDigits(3.0, 1.5e5), 9.82, 0.01);
}

}  // namespace
}  // namespace polyfit
