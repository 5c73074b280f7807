#include "engine/adjustment.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "engine/condition.h"
#include "engine/observation_file.h"
#include "engine/packed_solver.h"

#include "tests/support/test_support.h"

namespace polyfit {
namespace {

using testing::MessageRecorder;
using testing::SelectTerms;
using testing::TempDir;

class Adjustment : public ::testing::Test {
  protected:
    // Runs with the given file content and terms; returns what stopped it.
    Problem Run(const std::string& bytes, std::initializer_list<int> terms) {
        state.InputPath = dir.Write("obs.txt", bytes);
        SelectTerms(state, terms);
        std::int16_t u = CountSelectedTerms(state);
        return RunAdjustment(state, u).problem;
    }

    TempDir dir;
    MessageRecorder messages;
    FitState state;
};

constexpr const char* kTwoVariables = "Δύο\n2\n0, 0, 1\n1, 0, 3\n0, 1, 4\n1, 1, 6.5\n999, 0, 0\n";

TEST_F(Adjustment, fits_a_plane_to_two_variable_data_exactly) {
    ASSERT_EQ(Run(kTwoVariables, {1, 2, 3}), Problem::None);
    EXPECT_TRUE(messages.texts().empty());
    EXPECT_EQ(state.Coefficients(1), 0.875);
    EXPECT_EQ(state.Coefficients(2), 2.25);
    EXPECT_EQ(state.Coefficients(3), 3.25);
    ASSERT_EQ(state.ObservationCount, 4);
    const double residuals[] = {0.125, -0.125, -0.125, 0.125};
    for (int o = 1; o <= 4; ++o) EXPECT_EQ(state.Residuals(o), residuals[o - 1]) << o;
    EXPECT_EQ(state.Sigma0Squared, 0.0625);
    EXPECT_EQ(state.Sigma0, 0.25);
    EXPECT_EQ(state.CoefficientSigmas(1), SlotValue::Real(std::sqrt(0.75) * 0.25));
    EXPECT_EQ(state.CoefficientSigmas(2), SlotValue::Real(0.25));
    EXPECT_EQ(state.CoefficientSigmas(3), SlotValue::Real(0.25));
    for (int k = 4; k <= kTermCount; ++k) {
        EXPECT_EQ(state.Coefficients(k), 0.0) << k;
        EXPECT_EQ(state.CoefficientSigmas(k), SlotValue::IntegerZero()) << k;
    }
    EXPECT_EQ(state.Title, "Δύο");
}

TEST_F(Adjustment, fits_a_line_to_one_variable_data) {
    ASSERT_EQ(Run("Ευθεία\n1\n1, 3.1\n2, 4.9\n3, 7.2\n4, 8.8\n999, 0\n", {1, 2}), Problem::None);
    EXPECT_NEAR(state.Coefficients(1), 1.15, 1e-12);
    EXPECT_NEAR(state.Coefficients(2), 1.94, 1e-12);
    const double residuals[] = {0.01, -0.13, 0.23, -0.11};
    for (int o = 1; o <= 4; ++o) EXPECT_NEAR(state.Residuals(o), residuals[o - 1], 1e-12) << o;
    EXPECT_NEAR(state.Sigma0Squared, 0.041, 1e-12);
    EXPECT_NEAR(state.Sigma0, 0.202485, 1e-6);
    EXPECT_NEAR(state.CoefficientSigmas(1).real(), 0.247992, 1e-6);
    EXPECT_NEAR(state.CoefficientSigmas(2).real(), 0.0905539, 1e-7);
}

TEST_F(Adjustment, as_many_observations_as_terms_counts_the_redundancy_as_one) {
    ASSERT_EQ(Run("T\n1\n1, 3\n2, 5\n999, 0\n", {1, 2}), Problem::None);
    EXPECT_NEAR(state.Coefficients(1), 1.0, 1e-14);
    EXPECT_NEAR(state.Coefficients(2), 2.0, 1e-14);
    EXPECT_NEAR(state.Residuals(1), 0.0, 1e-14);
    EXPECT_NEAR(state.Sigma0, 0.0, 1e-14);
}

TEST_F(Adjustment, y_terms_use_column_two_when_iopt_is_neither_one_nor_two) {
    ASSERT_EQ(Run("T\n2\n0, 1, 2\n1, 2, 5\n2, 0, 2\n999, 0, 0\n", {1, 3, 4}), Problem::None);
    ASSERT_EQ(Run("T\n3\n1, 2\n2, 5\n3, 7\n999, 0\n", {3}), Problem::None);
    EXPECT_NEAR(state.Coefficients(3), 1.0, 1e-15);
    for (int o = 1; o <= 3; ++o) EXPECT_NEAR(state.Residuals(o), 0.0, 1e-14);
}

// Three observations whose squared residuals differ in the last bit when
// pow(v, 2.0) is folded into v * v.
constexpr const char* kPowSquares =
    "Μέση τιμή\n1\n1, 1.17923109295125\n2, 0.027500544120090176\n"
    "3, 0.867030959343821\n999, 0\n";

// The square of each residual is the platform's pow(value, 2.0), not a
// product: the two differ in the last bit now and then, and here that bit
// reaches the printed standard deviation (a product prints …528).
TEST_F(Adjustment, squares_the_residuals_through_the_platform_pow) {
    ASSERT_EQ(Run(kPowSquares, {1}), Problem::None);
    EXPECT_EQ(state.CoefficientSigmas(1), SlotValue::Real(0x1.60265774e61dbp-2));
}

TEST_F(Adjustment, refuses_y_terms_for_one_variable_data_and_keeps_the_previous_results) {
    ASSERT_EQ(Run(kTwoVariables, {1, 2, 3}), Problem::None);
    const FitState before = state;
    const std::string oneVariable = "Νέα\n1\n1, 1\n2, 2\n999, 0\n";
    EXPECT_EQ(Run(oneVariable, {1, 4, 6}), Problem::YTermsForOneVariable);
    ASSERT_EQ(messages.texts(), (std::vector<std::string>{" Τσεκάρισε μόνο τους συντελεστές Χ"}));
    // The new file has been read: its data replace the old, the results stay.
    EXPECT_EQ(state.Title, "Νέα");
    EXPECT_EQ(state.Iopt, 1);
    EXPECT_EQ(state.ObservationTable.rows(), 2u);
    EXPECT_EQ(state.Residuals, OneBasedVector<double>(2, 0.0));
    EXPECT_EQ(state.ObservationSigmas, OneBasedVector<double>(2, 0.0));
    // No listing may pair the old count with the new arrays.
    EXPECT_EQ(state.ObservationCount, 0);
    EXPECT_EQ(state.Coefficients, before.Coefficients);
    EXPECT_EQ(state.CoefficientSigmas, before.CoefficientSigmas);
    EXPECT_EQ(state.Sigma0, before.Sigma0);
    EXPECT_EQ(state.NormalMatrix, before.NormalMatrix);
    EXPECT_EQ(state.NormalVector, before.NormalVector);
    EXPECT_EQ(state.DesignRow, before.DesignRow);
}

TEST_F(Adjustment, a_term_dropped_from_the_selection_goes_back_to_zero) {
    ASSERT_EQ(Run(kTwoVariables, {1, 2, 3}), Problem::None);
    ASSERT_EQ(Run(kTwoVariables, {1, 2}), Problem::None);
    EXPECT_EQ(state.Coefficients(3), 0.0);
    EXPECT_EQ(state.CoefficientSigmas(3), SlotValue::IntegerZero());
}

TEST_F(Adjustment, two_runs_in_a_row_give_identical_state) {
    ASSERT_EQ(Run(kTwoVariables, {1, 2, 3, 4}), Problem::None);
    const FitState first = state;
    ASSERT_EQ(Run(kTwoVariables, {1, 2, 3, 4}), Problem::None);
    EXPECT_TRUE(state == first);
}

// The run as one loop over the observations, each design row built into the
// fit state, every square through pow and every quotient by w formed: the
// plainest reading of the algorithm, against which the blocks, the threads
// and the division left out for w = 1 must not change a bit.
FitState PlainRun(FitState s, const std::vector<int>& terms) {
    const int u = static_cast<int>(terms.size());
    for (int k : terms) SetTermSelected(s, k, true);
    ObservationData data;
    EXPECT_TRUE(ReadObservationFile(s.InputPath, data).ok());
    const int n = data.n;
    s.Title = data.Title;
    s.Iopt = data.Iopt;
    s.ObservationTable = data.Table;
    s.ObservationSigmas = OneBasedVector<double>(n, 1.0);
    s.Residuals = OneBasedVector<double>(n, 0.0);
    s.ObservationCount = static_cast<std::int16_t>(n);
    for (int i = 1; i <= kYTermCount; ++i) s.YTermList(i) = kYTerms[i - 1];
    auto observed = [&](int o) {
        return s.Iopt == 2 ? s.ObservationTable(o, 3) : s.ObservationTable(o, 2);
    };
    // The selected terms' values for observation o, in term order.
    auto buildDesignRow = [&](int o) {
        for (int m = 1; m <= u; ++m) {
            s.DesignRow(m) =
                DesignValue(terms[m - 1], s.ObservationTable(o, 1), s.ObservationTable(o, 2));
        }
    };
    for (int j = 1; j <= PackedIndex(u, u); ++j) s.NormalMatrix(j) = 0.0;
    for (int k = 1; k <= u; ++k) s.NormalVector(k) = 0.0;
    for (int o = 1; o <= n; ++o) {
        s.ObservationIndex = o;
        s.ObservationValue = observed(o);
        buildDesignRow(o);
        const double w = std::pow(s.ObservationSigmas(o), 2.0);
        int j = 0;
        for (int k = 1; k <= u; ++k) {
            s.NormalVector(k) = (s.ObservationValue * s.DesignRow(k)) / w + s.NormalVector(k);
            for (int l = 1; l <= k; ++l) {
                ++j;
                s.NormalMatrix(j) = (s.DesignRow(l) * s.DesignRow(k)) / w + s.NormalMatrix(j);
            }
        }
    }
    const PackedMatrix normal = s.NormalMatrix;
    s.SolverMode = 3;
    SolverStatus status = kSolverDone;
    SolvePackedSystem(s, u, s.SolverMode, status);
    EXPECT_EQ(status, kSolverDone);
    double sum = 0.0;
    for (int o = 1; o <= n; ++o) {
        s.ObservationIndex = o;
        buildDesignRow(o);
        s.Residuals(o) = observed(o);
        for (int k = 1; k <= u; ++k)
            s.Residuals(o) = s.Residuals(o) - s.DesignRow(k) * s.NormalVector(k);
        sum = sum + std::pow(s.Residuals(o) / s.ObservationSigmas(o), 2.0);
    }
    std::int16_t r = static_cast<std::int16_t>(n - u);
    if (r == 0) r = 1;
    s.Sigma0Squared = sum / r;
    s.Sigma0 = std::sqrt(s.Sigma0Squared);
    for (int k = 1; k <= u; ++k)
        s.DesignRow(k) = std::sqrt(s.NormalMatrix(k * (k + 1) / 2)) * s.Sigma0;
    s.Coefficients.fill(0.0);
    s.CoefficientSigmas.fill(SlotValue::IntegerZero());
    for (int m = 1; m <= u; ++m) {
        s.Coefficients(terms[m - 1]) = s.NormalVector(m);
        s.CoefficientSigmas(terms[m - 1]) = SlotValue::Real(s.DesignRow(m));
    }
    NoteCondition(s, normal, u);
    return s;
}

// Every real of the state as its bits, so that even the sign of a zero counts.
std::vector<std::uint64_t> Bits(const FitState& s) {
    std::vector<std::uint64_t> bits;
    auto add = [&](double v) { bits.push_back(std::bit_cast<std::uint64_t>(v)); };
    for (int k = 1; k <= kTermCount; ++k) {
        add(s.DesignRow(k));
        add(s.NormalVector(k));
        add(s.Coefficients(k));
        add(s.CoefficientSigmas(k).real());
    }
    for (int j = 1; j <= kPackedCapacity; ++j) add(s.NormalMatrix(j));
    for (std::size_t o = 1; o <= s.Residuals.size(); ++o) add(s.Residuals(o));
    add(s.Sigma0);
    add(s.Sigma0Squared);
    add(s.ObservationValue);
    return bits;
}

// A file of `records` records whose values span several magnitudes, so that
// the sums round at every step; not a whole number of blocks.
std::string SpreadFile(int iopt, int records) {
    std::mt19937_64 random(1721);
    std::uniform_real_distribution<double> mantissa(-1.0, 1.0);
    std::uniform_int_distribution<int> exponent(-3, 2);
    auto value = [&] { return std::ldexp(mantissa(random), exponent(random)); };
    std::string text = "Πολλές\n" + std::to_string(iopt) + "\n";
    char line[96];
    for (int i = 0; i < records; ++i) {
        const double x = value();
        const double y = value();
        if (iopt == 2) {
            std::snprintf(line, sizeof line, "%.17g, %.17g, %.17g\n", x, y, value());
        } else {
            std::snprintf(line, sizeof line, "%.17g, %.17g\n", x, y);
        }
        text += line;
    }
    return text + (iopt == 2 ? "999, 0, 0\n" : "999, 0\n");
}

struct SelectionCase {
    std::string file;
    std::vector<int> terms;
};

// The plain loops are compiled like the engine, pow really called, so that
// they square as the run does (see kPowSquares).
TEST_F(Adjustment, gives_the_bits_of_the_plain_loops_on_any_number_of_threads) {
    const SelectionCase cases[] = {
        {SpreadFile(2, 3001), {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}},
        {SpreadFile(2, 3001), {2, 4, 8, 15}},
        {SpreadFile(1, 3001), {1, 2, 5, 7, 9, 11, 13, 15}},
        {kPowSquares, {1}},
    };
    for (const SelectionCase& c : cases) {
        state = FitState();
        state.InputPath = dir.Write("many.txt", c.file);
        const FitState plain = PlainRun(state, c.terms);
        for (int k : c.terms) SetTermSelected(state, k, true);
        for (int threads : {1, 2, 3, 4, 7}) {
            SetAdjustmentThreads(threads);
            FitState run = state;
            std::int16_t u = static_cast<std::int16_t>(c.terms.size());
            ASSERT_TRUE(RunAdjustment(run, u).ok());
            EXPECT_EQ(Bits(run), Bits(plain)) << threads << " threads, terms " << c.terms.size();
            EXPECT_TRUE(run == plain) << threads << " threads, terms " << c.terms.size();
        }
        SetAdjustmentThreads(0);
    }
}

}  // namespace
}  // namespace polyfit
