// Files that give every observation's σ ("Iopt, σ"): the reader fills
// ObservationSigmas from the last column, the run weighs by them exactly as
// it weighs by the 1.0s of a file without the column, and a σ no fit can
// weigh by is refused with its line.

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/condition.h"

#include "engine/adjustment.h"
#include "engine/observation_file.h"
#include "engine/problems.h"
#include "engine/terms.h"
#include "tests/support/test_support.h"

namespace polyfit {
namespace {

using testing::MessageRecorder;
using testing::ReadText;
using testing::TempDir;

// One record of a test's data set. FileOf leaves y out of a one-variable file and sigma out of a
// file without the column, so the same list can produce both files of a comparison.
struct Observation {
    double x, y, value, sigma;
};

// The file of `data` with (or without) its σ column.
std::string FileOf(const std::vector<Observation>& data, bool twoVariables, bool sigmaColumn,
                   const char* mark = "σ") {
    std::string text = "Μετρήσεις\n";
    text += twoVariables ? "2" : "1";
    if (sigmaColumn) text += std::string(", ") + mark;
    text += "\n";
    // Three numbers of at most 24 characters, two separators and the final zero take 77 bytes, so
    // no record is cut short.
    char line[160];
    for (const Observation& o : data) {
        // Seventeen significant digits bring every double back unchanged when read correctly
        // rounded. The comparisons with EXPECT_EQ below depend on that: with fewer digits the run
        // would fit slightly different data.
        if (twoVariables)
            std::snprintf(line, sizeof line, "%.17g, %.17g, %.17g", o.x, o.y, o.value);
        else
            std::snprintf(line, sizeof line, "%.17g, %.17g", o.x, o.value);
        text += line;
        if (sigmaColumn) {
            std::snprintf(line, sizeof line, ", %.17g", o.sigma);
            text += line;
        }
        text += "\n";
    }
    // The terminator carries as many fields as a record: three for one variable with σ, four for
    // two variables with σ.
    text += twoVariables ? "999, 0, 0" : "999, 0";
    text += sigmaColumn ? ", 0\n" : "\n";
    return text;
}

// Carries text through the whole engine: Run writes the file, selects the terms and lets
// RunAdjustment read and fit it. Results stay in the caller's FitState, so a test may compare two
// states, or run one state twice. Each Run writes the same file name, so the file of an earlier
// Run is gone by then.
class SigmaColumn : public ::testing::Test {
  protected:
    Diagnosis Run(FitState& state, const std::string& bytes, const std::vector<int>& terms) {
        state.InputPath = dir.Write("obs.txt", bytes);
        // Clears every term first, because a state may come from an earlier Run: without this, {1,
        // 2} followed by {1, 3} would fit three terms instead of two.
        for (int k = 1; k <= kTermCount; ++k) SetTermSelected(state, k, false);
        for (int k : terms) SetTermSelected(state, k, true);
        // Counted from the state, not from the list, so that the number handed to RunAdjustment
        // agrees with the selection even if a list named a term twice.
        std::int16_t u = CountSelectedTerms(state);
        return RunAdjustment(state, u);
    }

    TempDir dir;
    MessageRecorder messages;
};

TEST_F(SigmaColumn, is_read_after_iopt_in_either_spelling_and_encoding) {
    // The first mark is σ in UTF-8, two bytes; the last is the single byte that stands for σ in
    // ISO 8859-7.
    for (const char* mark : {"σ", "s", "S", "\xF3"}) {
        const auto read = ReadText(std::string("T\n1, ") + mark + "\n1, 2, 0.5\n3, 4, 2\n999, 0, 0\n");
        ASSERT_TRUE(read.diagnosis.ok()) << mark << ": " << MessageText(read.diagnosis);
        EXPECT_TRUE(read.data.sigmaColumn);
        ASSERT_EQ(read.data.n, 2);
        // The table holds X and the observation only. Its indices and those of Sigmas start at 1,
        // so Table(2, 2) is the observation 4 of the second record and Sigmas(2) its σ.
        ASSERT_EQ(read.data.Table.columns(), 2u) << "σ is no column of the table";
        EXPECT_EQ(read.data.Table(2, 2), 4.0);
        ASSERT_EQ(read.data.Sigmas.size(), 2u);
        EXPECT_EQ(read.data.Sigmas(1), 0.5);
        EXPECT_EQ(read.data.Sigmas(2), 2.0);
    }
    // The mark needs no space after the comma. With two variables the table has X, Y and the
    // observation, and σ is the fourth field.
    const auto two = ReadText("T\n2,σ\n1, 2, 3, 0.25\n999, 0, 0, 0\n");
    ASSERT_TRUE(two.diagnosis.ok()) << MessageText(two.diagnosis);
    EXPECT_EQ(two.data.Table.columns(), 3u);
    EXPECT_EQ(two.data.Sigmas(1), 0.25);
    const auto plain = ReadText("T\n1\n1, 2\n999, 0\n");
    EXPECT_FALSE(plain.data.sigmaColumn);
    // Without the column the reader leaves Sigmas empty; it does not fill it with ones.
    EXPECT_EQ(plain.data.Sigmas.size(), 0u);
}

// A whole input file and the diagnosis it must give. The cases go straight through ReadText, so no
// term is selected and no fit is run.
struct Refusal {
    const char* name;
    const char* bytes;
    Problem problem;
    int line;
    const char* text;
};

// GoogleTest finds this by argument-dependent lookup and shows the case's name in a failure;
// otherwise it would print the bytes of the struct.
void PrintTo(const Refusal& r, std::ostream* os) { *os << r.name; }

class SigmaRefusal : public ::testing::TestWithParam<Refusal> {};

TEST_P(SigmaRefusal, names_the_line_and_the_cause) {
    const Refusal& r = GetParam();
    const auto read = ReadText(r.bytes);
    EXPECT_EQ(read.diagnosis.problem, r.problem);
    EXPECT_EQ(read.diagnosis.line, r.line);
    EXPECT_EQ(MessageText(read.diagnosis), r.text);
}

// Both limits lie inside what a double can hold: 1.0E-145 squared is 1e-290 and 1e154 squared is
// 1e308, each still finite and not zero, yet both are refused. "-0" counts as zero, not as
// negative. A σ is quoted with the file's own spelling but without the blanks around it, and a bad
// Iopt line is quoted from after the first comma to its end.
INSTANTIATE_TEST_SUITE_P(
    Cases, SigmaRefusal,
    ::testing::Values(
        Refusal{"zero", "T\n1, σ\n1, 2, 1\n\n2, 3, 0\n999, 0, 0\n", Problem::SigmaZero, 5,
                "Γραμμή 5: η τυπική απόκλιση σ είναι μηδέν· κάθε μέτρηση έχει αβεβαιότητα, "
                "γράψε θετικό αριθμό."},
        Refusal{"negative", "T\n1, σ\n1, 2, -0.5\n999, 0, 0\n", Problem::SigmaNegative, 3,
                "Γραμμή 3: η τυπική απόκλιση σ = -0.5 είναι αρνητική· γράψε θετικό αριθμό."},
        Refusal{"negative_zero", "T\n1, σ\n1, 2, -0\n999, 0, 0\n", Problem::SigmaZero, 3,
                "Γραμμή 3: η τυπική απόκλιση σ είναι μηδέν· κάθε μέτρηση έχει αβεβαιότητα, "
                "γράψε θετικό αριθμό."},
        // Quoted as the file writes it.
        Refusal{"square_near_the_smallest", "T\n2, s\n1, 2, 3, 1.0E-145\n999, 0, 0, 0\n",
                Problem::SigmaTooSmall, 3,
                "Γραμμή 3: η τυπική απόκλιση σ = 1.0E-145 είναι τόσο μικρή που το τετράγωνό "
                "της φτάνει κοντά στα όρια των πραγματικών αριθμών και οι πράξεις με το βάρος "
                "της θα τα ξεπερνούσαν. Οι σ πρέπει να είναι από 3·10⁻¹⁴⁵ έως 3·10¹⁴⁴· άλλαξε "
                "τη μονάδα των παρατηρήσεων."},
        Refusal{"square_near_the_largest", "T\n1, σ\n1, 2,  1e154 \n999, 0, 0\n",
                Problem::SigmaTooLarge, 3,
                "Γραμμή 3: η τυπική απόκλιση σ = 1e154 είναι τόσο μεγάλη που το τετράγωνό της "
                "φτάνει κοντά στα όρια των πραγματικών αριθμών και οι πράξεις με το βάρος της "
                "θα χάνονταν κάτω από αυτά. Οι σ πρέπει να είναι από 3·10⁻¹⁴⁵ έως 3·10¹⁴⁴· "
                "άλλαξε τη μονάδα των παρατηρήσεων."},
        Refusal{"not_finite", "T\n1, σ\n1, 2, inf\n999, 0, 0\n", Problem::NotANumber, 3,
                "Γραμμή 3: το «inf» δεν είναι αριθμός."},
        Refusal{"beyond_the_doubles", "T\n1, σ\n1, 2, 1e999\n999, 0, 0\n",
                Problem::NumberOutOfRange, 3,
                "Γραμμή 3: ο αριθμός «1e999» είναι έξω από τα όρια των πραγματικών αριθμών."},
        Refusal{"sigma_missing", "T\n1, σ\n1, 2\n999, 0, 0\n", Problem::WrongFieldCount, 3,
                "Γραμμή 3: η εγγραφή έχει 2 αριθμούς, ενώ με Iopt = 1 και στήλη σ χρειάζονται "
                "3."},
        Refusal{"unknown_mark", "T\n1, x\n1, 2\n999, 0\n", Problem::IoptLineTooLong, 2,
                "Γραμμή 2: μετά το Iopt η γραμμή πρέπει να τελειώνει, ή να δηλώνει στήλη "
                "τυπικών αποκλίσεων με «, σ»· βρέθηκε «x»."},
        Refusal{"two_marks", "T\n1, σ, σ\n1, 2, 1\n999, 0, 0\n", Problem::IoptLineTooLong, 2,
                "Γραμμή 2: μετά το Iopt η γραμμή πρέπει να τελειώνει, ή να δηλώνει στήλη "
                "τυπικών αποκλίσεων με «, σ»· βρέθηκε «σ, σ»."}),
    [](const ::testing::TestParamInfo<Refusal>& info) { return std::string(info.param.name); });

// The terminator's σ is read and discarded like its other fields.
TEST(SigmaColumnTerminator, is_not_checked) {
    // In a record a negative σ is refused as SigmaNegative, so only a reader that stops checking
    // at 999 passes here.
    const auto read = ReadText("T\n1, σ\n1, 2, 1\n999, 0, -1\n");
    EXPECT_TRUE(read.diagnosis.ok()) << MessageText(read.diagnosis);
}

// Every σ is 1, so the same list serves for the file without the column and for the file of ones.
// Five observations leave two degrees of freedom for the three terms fitted below.
const std::vector<Observation> kLine = {
    {1, 0, 3.1, 1}, {2, 0, 4.9, 1}, {3, 0, 7.2, 1}, {4, 0, 8.8, 1}, {5, 0, 11.3, 1}};

TEST_F(SigmaColumn, of_ones_gives_exactly_the_fit_without_it) {
    FitState plain, weighted;
    ASSERT_TRUE(Run(plain, FileOf(kLine, false, false), {1, 2, 5}).ok());
    ASSERT_TRUE(Run(weighted, FileOf(kLine, false, true), {1, 2, 5}).ok());
    EXPECT_TRUE(weighted.SigmaColumn);
    // The flag and the path tell the two inputs apart, not the two fits, so they are made equal
    // before the whole states are compared.
    weighted.SigmaColumn = false;
    weighted.InputPath = plain.InputPath;
    // Where the file's smallest and largest σ stand, which a file without
    // σ has not.
    weighted.SmallestSigmaLine = weighted.LargestSigmaLine = 0;
    EXPECT_TRUE(weighted == plain) << "every field, bit for bit";
}

// With every σ equal to a power of two c every weight is exact, so the
// normal equations are those without σ divided by c² exactly: the same
// coefficients and standard deviations to the bit, and σ0 divided by c.
TEST_F(SigmaColumn, all_equal_to_a_power_of_two_scales_only_sigma0) {
    const std::vector<Observation> plane = {{0, 0, 1, 1},   {1, 0, 3, 1},  {0, 1, 4, 1},
                                            {1, 1, 6.5, 1}, {2, 1, 7.9, 1}, {1, 2, 10.2, 1}};
    // The weights run from 16 for c = 0.25 down to 2⁻²⁰ for c = 1024, so the scaling is tried in
    // both directions.
    for (const double c : {0.25, 0.5, 2.0, 1024.0}) {
        for (const bool two : {false, true}) {
            std::vector<Observation> data = two ? plane : kLine;
            const std::vector<int> terms = two ? std::vector<int>{1, 2, 3, 4}
                                               : std::vector<int>{1, 2, 5};
            FitState plain, weighted;
            ASSERT_TRUE(Run(plain, FileOf(data, two, false), terms).ok());
            for (Observation& o : data) o.sigma = c;
            ASSERT_TRUE(Run(weighted, FileOf(data, two, true), terms).ok());
            // Goes over all the terms, not only the selected ones, so the entries of unselected
            // terms must agree too.
            for (int k = 1; k <= kTermCount; ++k) {
                EXPECT_EQ(weighted.Coefficients(k), plain.Coefficients(k)) << c << " A" << k;
                EXPECT_EQ(weighted.CoefficientSigmas(k), plain.CoefficientSigmas(k))
                    << c << " A" << k;
            }
            // Residuals are in the unit of the observations; divided by their σ they would differ
            // from the plain ones by the factor c.
            for (int o = 1; o <= plain.ObservationCount; ++o)
                EXPECT_EQ(weighted.Residuals(o), plain.Residuals(o)) << c << " " << o;
            // Dividing by a power of two changes only the exponent, so exact equality is right
            // here: c = 0.25 makes σ0 exactly four times as large.
            EXPECT_EQ(weighted.Sigma0, plain.Sigma0 / c) << c;
        }
    }
}

// An independent reference: the weighted normal equations formed from the
// design values and solved by Gauss–Jordan elimination in long double.
struct Reference {
    // Entry i belongs to terms[i], in the order of the list, whereas FitState is indexed by the
    // term's own number.
    std::vector<long double> coefficients, deviations;
    long double sigma0 = 0;
};

// Needs more observations than terms, since the degrees of freedom are an unsigned difference used
// as a divisor, and terms that the data can tell apart. Then the normal matrix is positive
// definite and the elimination can do without row exchanges.
Reference WeightedReference(const std::vector<Observation>& data, const std::vector<int>& terms) {
    const std::size_t u = terms.size();
    // Each row holds the normal matrix in columns 0 to u-1, the identity in u to 2u-1 and the
    // right-hand side in 2u. Elimination turns the first part into the identity, which leaves the
    // inverse in the second and the solution in the last.
    std::vector<std::vector<long double>> n(u, std::vector<long double>(2 * u + 1, 0.0L));
    for (const Observation& o : data) {
        // The cast comes before the product, so σ² is not first rounded to a double.
        const long double w = 1.0L / (static_cast<long double>(o.sigma) * o.sigma);
        for (std::size_t i = 0; i < u; ++i) {
            const long double ai = DesignValue(terms[i], o.x, o.y);
            for (std::size_t j = 0; j < u; ++j) n[i][j] += w * ai * DesignValue(terms[j], o.x, o.y);
            n[i][2 * u] += w * ai * o.value;
            // Assigned, not added: it is repeated for each observation and must stay 1.
            n[i][u + i] = 1.0L;
        }
    }
    for (std::size_t p = 0; p < u; ++p) {
        // A copy, because the loop below overwrites n[p][p] on its way; dividing by the element
        // itself would divide the rest of the row by 1. The same holds for f.
        const long double pivot = n[p][p];
        for (long double& e : n[p]) e /= pivot;
        for (std::size_t r = 0; r < u; ++r) {
            if (r == p) continue;
            const long double f = n[r][p];
            for (std::size_t c = 0; c <= 2 * u; ++c) n[r][c] -= f * n[p][c];
        }
    }
    Reference ref;
    long double chi = 0;
    for (const Observation& o : data) {
        long double v = o.value;
        for (std::size_t i = 0; i < u; ++i) v -= n[i][2 * u] * DesignValue(terms[i], o.x, o.y);
        // Each residual counts in units of its own σ, which is the same as weighing its square by
        // 1/σ².
        chi += (v / o.sigma) * (v / o.sigma);
    }
    ref.sigma0 = std::sqrt(chi / static_cast<long double>(data.size() - u));
    for (std::size_t i = 0; i < u; ++i) {
        ref.coefficients.push_back(n[i][2 * u]);
        // n[i][u + i] is now the diagonal of the inverse normal matrix, which σ0² scales to the
        // variance of the coefficient.
        ref.deviations.push_back(ref.sigma0 * std::sqrt(n[i][u + i]));
    }
    return ref;
}

struct WeightedCase {
    const char* name;
    bool twoVariables;
    std::vector<int> terms;
    std::vector<Observation> data;
};

void PrintTo(const WeightedCase& c, std::ostream* os) { *os << c.name; }

// Takes WithParamInterface rather than TestWithParam, because SigmaColumn already derives from
// ::testing::Test and a second such base would be ambiguous.
class WeightedFit : public SigmaColumn, public ::testing::WithParamInterface<WeightedCase> {};

TEST_P(WeightedFit, agrees_with_an_independent_solution) {
    const WeightedCase& c = GetParam();
    FitState state;
    ASSERT_TRUE(Run(state, FileOf(c.data, c.twoVariables, true), c.terms).ok());
    const Reference ref = WeightedReference(c.data, c.terms);
    for (std::size_t i = 0; i < c.terms.size(); ++i) {
        const int k = c.terms[i];
        // The small absolute part keeps the tolerance from shrinking to nothing for a coefficient
        // close to zero. The deviations below are well above zero and need only a relative one.
        EXPECT_NEAR(state.Coefficients(k), static_cast<double>(ref.coefficients[i]),
                    1e-12 * std::fabs(static_cast<double>(ref.coefficients[i])) + 1e-14)
            << "A" << k;
        EXPECT_NEAR(state.CoefficientSigmas(k).real(), static_cast<double>(ref.deviations[i]),
                    1e-11 * static_cast<double>(ref.deviations[i]))
            << "A" << k;
    }
    EXPECT_NEAR(state.Sigma0, static_cast<double>(ref.sigma0), 1e-12 * static_cast<double>(ref.sigma0));
    // Observations are numbered from 1 in the state and from 0 in the vector. The σ must come back
    // exactly as written to the file.
    for (std::size_t o = 0; o < c.data.size(); ++o)
        EXPECT_EQ(state.ObservationSigmas(o + 1), c.data[o].sigma);
}

// In the parabola σ runs from 0.01 to 10, so the weights run from 10⁴ to 0.01, a ratio of a
// million; in the line they run only from 100 to 6.25.
INSTANTIATE_TEST_SUITE_P(
    Cases, WeightedFit,
    ::testing::Values(
        WeightedCase{"line_with_unequal_sigmas",
                     false,
                     {1, 2},
                     {{1, 0, 3.1, 0.1}, {2, 0, 4.9, 0.2}, {3, 0, 7.2, 0.1}, {4, 0, 8.8, 0.4},
                      {5, 0, 11.3, 0.3}}},
        WeightedCase{"parabola_with_sigmas_spanning_decades",
                     false,
                     {1, 2, 5},
                     {{-2, 0, 4.2, 0.01}, {-1, 0, 1.1, 0.5}, {0, 0, 0.1, 2}, {1, 0, 0.8, 0.05},
                      {2, 0, 4.1, 10}, {3, 0, 9.3, 0.2}}},
        WeightedCase{"plane_with_unequal_sigmas",
                     true,
                     {1, 2, 3},
                     {{0, 0, 1, 0.5}, {1, 0, 3, 1}, {0, 1, 4, 0.25}, {1, 1, 6.5, 2}, {2, 1, 7.9, 1},
                      {1, 2, 10.2, 0.75}}}),
    [](const ::testing::TestParamInfo<WeightedCase>& info) {
        return std::string(info.param.name);
    });

// A weighted mean by hand: y = 1, 2, 4 with σ = 1, 1, 2 weigh 1, 1, ¼, so
// the mean is 4 / 2.25 = 16/9, χ² = 153/81 = 17/9 and σ0² = 17/18.
TEST_F(SigmaColumn, weighs_a_mean_as_worked_by_hand) {
    FitState state;
    ASSERT_TRUE(Run(state, "M\n1, σ\n0, 1, 1\n0, 2, 1\n0, 4, 2\n999, 0, 0\n", {1}).ok());
    EXPECT_NEAR(state.Coefficients(1), 16.0 / 9.0, 1e-15);
    EXPECT_NEAR(state.Sigma0Squared, 17.0 / 18.0, 1e-15);
    // With a single constant term the normal matrix is the sum of the weights, 2.25, so the
    // variance of the mean is σ0² / 2.25 = 34/81.
    EXPECT_NEAR(state.CoefficientSigmas(1).real(), std::sqrt(17.0 / 18.0 / 2.25), 1e-15);
}

// A refusal for Y terms keeps the new file's σ beside its table, like the zeros
// of a file without them, and no result changes.
TEST_F(SigmaColumn, refused_for_y_terms_keeps_the_previous_results) {
    FitState state;
    ASSERT_TRUE(Run(state, FileOf(kLine, false, false), {1, 2}).ok());
    // A copy, since the second Run works on the same state.
    const FitState before = state;
    EXPECT_EQ(Run(state, "T\n1, σ\n1, 2, 0.5\n999, 0, 0\n", {1, 3}).problem,
              Problem::YTermsForOneVariable);
    // The count no longer describes the first fit, although its coefficients and σ0 are still
    // there; code that reads them together must allow for this.
    EXPECT_EQ(state.ObservationCount, 0);
    EXPECT_EQ(state.Coefficients, before.Coefficients);
    EXPECT_EQ(state.Sigma0, before.Sigma0);
}

// Five distinct X, σ = 1 but one: that one's weight is 10¹² or 10¹⁶ times
// the others', and the normal equations lose what the X alone would keep.
// The refusal or the warning says that the σ are the cause, where the
// smallest and the largest stand, and that centring X helps too only where
// it would without weights; never that the data are singular. The precise
// computation fits them without a word.
TEST_F(SigmaColumn, whose_spread_costs_the_digits_is_named_as_the_cause) {
    const auto file = [](const char* odd) {
        return std::string("Σ\n1, σ\n1, 1.1, 1\n2, 1.9, 1\n3, 3.2, ") + odd +
               "\n4, 3.9, 1\n5, 5.1, 1\n1, 1.0, 1\n2, 2.1, 1\n3, 2.9, 1\n4, 4.1, 1\n"
               "5, 4.9, 1\n999, 0, 0\n";
    };
    struct Case {
        const char* odd;
        std::vector<int> terms;
        bool refused;
        bool centringHelps;
    };
    // Five terms are as many as five distinct X can determine.
    for (const Case& c : {Case{"1e-8", {1, 2, 5, 7}, true, false},
                          Case{"1e-8", {1, 2, 5, 7, 9}, true, true},
                          Case{"1E-6", {1, 2, 5, 7}, false, false}}) {
        SCOPED_TRACE(std::string(c.odd) + ", " + std::to_string(c.terms.size()) + " terms");
        FitState state;
        const Diagnosis run = Run(state, file(c.odd), c.terms);
        // The spread arrives by two routes, in the diagnosis when the run is refused and in the
        // LostDigits warning when it succeeds, and must say the same in both.
        std::optional<SigmaSpread> spread;
        if (c.refused) {
            EXPECT_EQ(run.problem, Problem::IllConditionedSystem);
            spread = run.sigmaSpread;
        } else {
            ASSERT_TRUE(run.ok());
            const std::optional<LostDigitsWarning> warning = LostDigits(run, state);
            // Stops the test here, since the next line dereferences the optional.
            ASSERT_TRUE(warning.has_value());
            spread = warning->sigmaSpread;
        }
        ASSERT_TRUE(spread.has_value());
        EXPECT_EQ(spread->smallestLine, 5);
        EXPECT_EQ(spread->largestLine, 3);
        EXPECT_EQ(spread->centringHelps, c.centringHelps);
        const std::string text =
            c.refused ? MessageText(run) : MessageText(*LostDigits(run, state));
        // The number is formatted anew here, not quoted from the file: "1e-8" appears as 1e-08 and
        // "1E-6" as 1e-06. The case of the letter e tells which of the two was used.
        EXPECT_NE(text.find("απλώνονται από σ = " + std::string(c.odd[1] == 'e' ? "1e-08" : "1e-06") +
                            " (γραμμή 5) έως σ = 1 (γραμμή 3)"),
                  std::string::npos)
            << text;
        // A fresh state, so nothing of the ordinary run carries over. The choice is made before
        // Run, which changes only the path and the terms before the adjustment starts.
        FitState precise;
        precise.PreciseComputation = true;
        const Diagnosis exact = Run(precise, file(c.odd), c.terms);
        ASSERT_TRUE(exact.ok()) << MessageText(exact);
        EXPECT_FALSE(LostDigits(exact, precise).has_value());
    }
}

}  // namespace
}  // namespace polyfit
