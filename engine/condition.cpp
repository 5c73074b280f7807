/*
 * Judges how many digits of a finished fit survive rounding, and finds the data that cost them.
 * NoteCondition runs once the state holds the inverse, the residuals and the σ's; it stores a
 * condition number, a cancellation ratio and, for a poorly conditioned run, the σ extremes to
 * blame. LostDigits later turns these stored values into a warning or none, without recomputing
 * them. TermTooSmall stands apart: it checks the accumulated matrix against the observations for a
 * column whose squares have all but vanished.
 */
#include "engine/condition.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/packed_solver.h"


namespace polyfit {

// Counts selected terms in ascending order until the count reaches `row`: with terms 1, 4 and 6
// selected, row 2 gives 4. A row beyond the selection gives 0.
int SelectedTerm(const FitState& state, int row) {
    int m = 0;
    for (int k = 1; k <= kTermCount; ++k) {
        if (state.TermSelection(k) == kSelected && ++m == row) return k;
    }
    return 0;
}

int TermTooSmall(const FitState& state, const PackedMatrix& normal, int u) {
    const std::size_t n = state.ObservationTable.rows();
    for (int m = 1; m <= u; ++m) {
        // A column of zeros is singular whatever its scale, and says so.
        if (!(normal(PackedIndex(m, m)) < std::numeric_limits<double>::min())) continue;
        const int k = SelectedTerm(state, m);
        // One non-zero design value proves that the tiny diagonal comes from underflowing squares:
        // a value of 1e-170 squares to 0. A column that is zero throughout falls through to the
        // next row.
        for (std::size_t o = 1; o <= n; ++o) {
            const double x = state.ObservationTable(o, kXColumn);
            const double y = state.ObservationTable(o, YColumn(state.Iopt));
            if (DesignValue(k, x, y) != 0.0) return k;
        }
    }
    return 0;
}

namespace {

// max over columns of Σ |m(i, j)|, the matrix symmetric and held packed;
// `entry` gives m(i, j) for i ≥ j.
template <typename Entry>
double OneNorm(int u, Entry entry) {
    double norm = 0.0;
    for (int j = 1; j <= u; ++j) {
        double column = 0.0;
        // Only the lower triangle is stored, so an element above the diagonal is read from its
        // mirror image.
        for (int i = 1; i <= u; ++i) column += std::abs(i >= j ? entry(i, j) : entry(j, i));
        norm = std::max(norm, column);
    }
    return norm;
}

}  // namespace

// The diagonal of `normal` must be positive, since its roots are divisors. For N = (4 2; 2 9) the
// roots are 2 and 3, S has 1/3 off the diagonal and norm 4/3, S⁻¹ has norm 1.125 + 0.375 = 1.5,
// and the result is 2.
double ScaledConditionNumber(const PackedMatrix& normal, const PackedMatrix& inverse, int u) {
    OneBasedArray<double, kTermCount> root;  // √N(i,i) = 1/D(i)
    for (int i = 1; i <= u; ++i) root(i) = std::sqrt(normal(PackedIndex(i, i)));
    const double scaled =
        OneNorm(u, [&](int i, int j) { return normal(PackedIndex(i, j)) / root(i) / root(j); });
    const double scaledInverse =
        OneNorm(u, [&](int i, int j) { return root(i) * inverse(PackedIndex(i, j)) * root(j); });
    return scaled * scaledInverse;
}

double TrustedDigits(double condition) { return 15.0 - std::log10(condition); }

// The worse of the two losses decides: a condition of 10^4 leaves 11 digits, a cancellation of
// 10^7 leaves 8, so the answer is 8.
double DefaultTrustedDigits(double condition, double cancellation) {
    const double coefficients = TrustedDigits(condition);
    const double lost = std::log10(cancellation);
    return std::min(coefficients, 15.0 - lost);
}

namespace {

// ‖v‖ over the observations, scaled by its largest element so that no
// square leaves the doubles.
template <typename Value>
double Norm(std::size_t n, Value value) {
    double largest = 0.0;
    for (std::size_t o = 1; o <= n; ++o) largest = std::max(largest, std::abs(value(o)));
    // Zero, also the result for no observations, and infinity go back as they are; dividing by
    // them would make NaN.
    if (!(largest > 0.0) || !std::isfinite(largest)) return largest;
    double sum = 0.0;
    for (std::size_t o = 1; o <= n; ++o) {
        const double v = value(o) / largest;
        sum += v * v;
    }
    return largest * std::sqrt(sum);
}

}  // namespace

std::optional<SigmaSpread> SpreadOfSigmasIsTheCause(const FitState& s, int u,
                                                    double weightedDigits) {
    const std::size_t n = s.ObservationTable.rows();
    if (!s.SigmaColumn || n == 0 || s.ObservationSigmas.size() != n) return std::nullopt;
    SigmaSpread spread;
    spread.smallest = spread.largest = s.ObservationSigmas(1);
    spread.smallestObservation = spread.largestObservation = 1;
    for (std::size_t o = 2; o <= n; ++o) {
        const double sigma = s.ObservationSigmas(o);
        // Strict comparisons keep the first observation among equal extremes.
        if (sigma < spread.smallest) {
            spread.smallest = sigma;
            spread.smallestObservation = static_cast<int>(o);
        }
        if (sigma > spread.largest) {
            spread.largest = sigma;
            spread.largestObservation = static_cast<int>(o);
        }
    }
    if (!(spread.largest > 10 * spread.smallest)) return std::nullopt;
    spread.smallestLine = s.SmallestSigmaLine;
    spread.largestLine = s.LargestSigmaLine;
    // The normal equations of the same terms, every weight 1.
    int selected[kTermCount];
    int m = 0;
    for (int k = 1; k <= kTermCount; ++k)
        if (s.TermSelection(k) == kSelected) selected[m++] = k;
    if (m != u) return std::nullopt;
    PackedMatrix normal;
    for (int p = 1; p <= PackedIndex(u, u); ++p) normal(p) = 0.0;
    for (std::size_t o = 1; o <= n; ++o) {
        double a[kTermCount];
        for (int f = 0; f < u; ++f)
            a[f] = DesignValue(selected[f], s.ObservationTable(o, kXColumn),
                               s.ObservationTable(o, YColumn(s.Iopt)));
        for (int i = 1; i <= u; ++i)
            for (int j = 1; j <= i; ++j) normal(PackedIndex(i, j)) += a[i - 1] * a[j - 1];
    }
    // The solver overwrites its matrix with the inverse, while the condition number needs both.
    // The right-hand side is zero because no solution is wanted.
    PackedMatrix inverse = normal;
    OneBasedArray<double, kTermCount> right;
    for (int k = 1; k <= u; ++k) right(k) = 0.0;
    SolverStatus status = kSolverDone;
    SolvePackedSystem(inverse, right, u, 2, status);
    if (status != kSolverDone) return std::nullopt;
    const double unweighted = TrustedDigits(ScaledConditionNumber(normal, inverse, u));
    // Negative digits count as 0, so a weighted run at -2 needs 3 unweighted digits, and one at 4
    // needs 7.
    if (!(unweighted >= std::max(weightedDigits, 0.0) + 3.0)) return std::nullopt;
    // Even without weights the digits stay below the warning limit, so the spread is not the whole
    // trouble.
    spread.centringHelps = unweighted < kWarnBelowDigits;
    return spread;
}

void NoteCondition(FitState& state, const PackedMatrix& normal, int u) {
    state.ConditionNumber = ScaledConditionNumber(normal, state.NormalMatrix, u);
    // The unweighted trial passes over all observations again, so it is made only when the
    // condition alone would earn a warning.
    state.SigmaSpreadCause = TrustedDigits(state.ConditionNumber) < kWarnBelowDigits
                                 ? SpreadOfSigmasIsTheCause(
                                       state, u, TrustedDigits(state.ConditionNumber))
                                 : std::nullopt;
    state.InvolvesY = SelectionInvolvesY(state);
    const std::size_t n = state.Residuals.size();
    const double residuals =
        Norm(n, [&](std::size_t o) { return state.Residuals(o) / state.ObservationSigmas(o); });
    const double observed = Norm(n, [&](std::size_t o) {
        return state.ObservationTable(o, ObservedColumn(state.Iopt)) / state.ObservationSigmas(o);
    });
    // An exact fit has no residuals to divide by and counts as no cancellation. Norms of 5000 and
    // 0.05 give 10^5, which costs five digits.
    state.ResidualCancellation =
        residuals > 0.0 && observed > residuals ? observed / residuals : 1.0;
}

std::optional<LostDigitsWarning> LostDigits(const Diagnosis& run, const FitState& state) {
    // Precise results are judged by their own digits alone, before the default's condition and
    // cancellation come into play.
    if (run.ok() && state.PreciseResults) {
        if (!(state.PreciseDigits < kWarnBelowDigits)) return std::nullopt;
        return LostDigitsWarning{state.ConditionNumber, state.InvolvesY, true,
                                 state.PreciseDigits};
    }
    LostDigitsWarning warning{state.ConditionNumber, state.InvolvesY};
    warning.cancellation = state.ResidualCancellation;
    warning.sigmaSpread = state.SigmaSpreadCause;
    // This comes before the digit test, so a failed precise computation is reported even when the
    // default results keep 14 digits.
    if (run.ok() && state.PreciseFailed) {
        warning.preciseFailed = true;
        return warning;
    }
    // NaN compares false: a run without a condition warns of nothing.
    if (!run.ok() ||
        !(DefaultTrustedDigits(state.ConditionNumber, state.ResidualCancellation) <
          kWarnBelowDigits))
        return std::nullopt;
    return warning;
}

}  // namespace polyfit
