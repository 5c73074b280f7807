#include "engine/adjustment.h"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <cmath>
#include <limits>
#include <memory>
#include <utility>

#include "engine/condition.h"
#include "engine/observation_file.h"
#include "engine/packed_solver.h"
#include "engine/parallel_blocks.h"
#include "engine/precise_fit.h"
#include "engine/processors.h"
#include "engine/term_dependence.h"
#include "problems/problem_hook.h"

namespace polyfit {

namespace {

void TakeObservations(FitState& state, ObservationData&& data) {
    state.Title = std::move(data.Title);
    state.Iopt = data.Iopt;
    state.ObservationTable = std::move(data.Table);
    state.SigmaColumn = data.sigmaColumn;
    state.ObservationSigmas =
        data.sigmaColumn ? std::move(data.Sigmas) : OneBasedVector<double>(data.n, 0.0);
    state.Residuals = OneBasedVector<double>(data.n, 0.0);
    state.SmallestSigmaLine = data.smallestSigmaLine;
    state.LargestSigmaLine = data.largestSigmaLine;
}

// A copy of everything but the per-observation arrays, which the new file
// replaces anyway; copying them would cost a full table per run. They are
// put back however the copy ends: a copy that runs out of memory must not
// cost the previous fit its observations.
FitState CopyWithoutObservations(FitState& state) {
    struct Aside {
        FitState& state;
        ObservationMatrix table = std::move(state.ObservationTable);
        OneBasedVector<double> sigmas = std::move(state.ObservationSigmas);
        OneBasedVector<double> residuals = std::move(state.Residuals);
        ~Aside() {
            state.ObservationTable = std::move(table);
            state.ObservationSigmas = std::move(sigmas);
            state.Residuals = std::move(residuals);
        }
    } aside{state};
    return state;
}

double ObservedValue(const FitState& s, int o) {
    return s.ObservationTable(o, ObservedColumn(s.Iopt));
}

bool NormalEquationsFinite(const FitState& s, int u) {
    for (int p = 1; p <= PackedIndex(u, u); ++p) {
        if (!std::isfinite(s.NormalMatrix(p))) return false;
    }
    for (int k = 1; k <= u; ++k) {
        if (!std::isfinite(s.NormalVector(k))) return false;
    }
    return true;
}

bool ResultsFinite(const FitState& s, int n) {
    if (!std::isfinite(s.Sigma0) || !std::isfinite(s.Sigma0Squared)) return false;
    for (int k = 1; k <= kTermCount; ++k) {
        if (!std::isfinite(s.Coefficients(k)) || !std::isfinite(s.CoefficientSigmas(k).real()))
            return false;
    }
    for (int o = 1; o <= n; ++o) {
        if (!std::isfinite(s.Residuals(o))) return false;
    }
    return true;
}

// A failed solve or an overflow after it: values too small for doubles say
// so, since they would pass for a singular system or for values too large.
Problem Failed(const FitState& s, const PackedMatrix& normal, int u, Problem otherwise,
               Diagnosis& d) {
    if (const int term = TermTooSmall(s, normal, u); term != 0) {
        d.term = term;
        return Problem::ValuesTooSmall;
    }
    return otherwise;
}

// The precise computation in place of the default results; false when it
// cannot be had, the results then untouched.
bool Precise(FitState& s, int u, int threads) {
    PreciseOutcome outcome;
    if (!RunPreciseFit(s, u, threads, outcome)) return false;
    s.PreciseResults = true;
    s.PreciseDigits = outcome.trustedDigits;
    return true;
}

// Selected terms that depend on each other over the data in exact
// arithmetic: the first that is explained by those before it, or zero in
// every observation.
Problem Dependent(const FitState& s, const PackedMatrix& normal, int term, Diagnosis& d) {
    d.term = term;
    int row = 0;
    for (int k = 1; k <= term; ++k) row += s.TermSelection(k) == kSelected ? 1 : 0;
    d.termIsZero = normal(PackedIndex(row, row)) == 0.0;
    return Problem::SingularSystem;
}

Problem Finish(FitState& s, const PackedMatrix& normal, std::int16_t u, std::int16_t n,
               Diagnosis& d);

// The observations' design rows and residuals are worked out in blocks of
// this many, each block on whichever thread takes it: large enough that
// handing a block to a thread costs next to nothing.
constexpr int kBlockObservations = 512;
constexpr int kMaxThreads = 8;

std::atomic<int> threadLimit{0};

// The calling thread and its helpers. A small file is done before a thread
// would have started.
int ThreadsFor(int blocks) {
    int threads = threadLimit.load(std::memory_order_relaxed);
    if (threads <= 0) threads = std::clamp(UsableProcessors(), 1, kMaxThreads);
    return std::clamp(threads, 1, std::max(blocks, 1));
}

// The selected terms in term order: position f of a design row holds the
// value of term selected[f].
int SelectedTerms(const FitState& s, int (&selected)[kTermCount]) {
    int u = 0;
    for (int k = 1; k <= kTermCount; ++k) {
        if (s.TermSelection(k) == kSelected) selected[u++] = k;
    }
    return u;
}

// What every observation contributes to the sums, worked out ahead on any
// thread, each observation in places of its own: its design row (`terms`
// values from rows[(o − 1) · terms]), observed value and weight, and after the
// solve its squared weighted residual. A few MB for the largest file.
struct Contributions {
    Contributions(int n, int terms)
        : rows(new double[static_cast<std::size_t>(n) * static_cast<std::size_t>(terms)]),
          observed(new double[static_cast<std::size_t>(n)]),
          weight(new double[static_cast<std::size_t>(n)]),
          squares(new double[static_cast<std::size_t>(n)]) {}
    std::unique_ptr<double[]> rows;
    std::unique_ptr<double[]> observed;
    std::unique_ptr<double[]> weight;
    std::unique_ptr<double[]> squares;
};

// The observations cut into blocks of kBlockObservations, and the helper
// threads that take them beside the calling one.
struct Blocks {
    Blocks(int observations)
        : n(observations),
          count((observations + kBlockObservations - 1) / kBlockObservations),
          helpers(ThreadsFor(count) - 1) {}
    // Observations first … last of a block, 0-based, last excluded.
    void Range(int block, int& first, int& last) const {
        first = block * kBlockObservations;
        last = std::min(first + kBlockObservations, n);
    }
    int n;
    int count;
    int helpers;
};

// Design rows, on any thread:  a(o, f) = φ_selected[f](x_o, y_o),
// b_o = the observed value, w_o = σ_o².
void WorkOutDesignRows(const FitState& s, const int (&selected)[kTermCount], int terms,
                       const Blocks& blocks, const Contributions& c) {
    const int yColumn = YColumn(s.Iopt);
    const int observedColumn = ObservedColumn(s.Iopt);
    ForEachBlock(blocks.count, blocks.helpers, [&](int block) {
        int first = 0, last = 0;
        blocks.Range(block, first, last);
        for (int i = first; i < last; ++i) {
            const int o = i + 1;
            const double x = s.ObservationTable(o, kXColumn);
            const double y = s.ObservationTable(o, yColumn);
            double* a = &c.rows[static_cast<std::size_t>(i) * terms];
            for (int f = 0; f < terms; ++f) a[f] = DesignValue(selected[f], x, y);
            c.observed[i] = s.ObservationTable(o, observedColumn);
            c.weight[i] = std::pow(s.ObservationSigmas(o), 2.0);
        }
    });
}

// The normal equations, on this thread alone, one observation after another
// in file order and within it one term at a time, since the last bits depend
// on it:  N(k, l) = Σ_o a(o, k) · a(o, l) / w_o  (l ≤ k, packed by rows),
// n_k = Σ_o b_o · a(o, k) / w_o.
void AccumulateNormalEquations(FitState& s, int u, int n, const Contributions& c) {
    // Clears exactly positions 1 … u and 1 … u(u + 1)/2; the rest keep their
    // old values and are never read.
    double normalVector[kTermCount] = {};
    double normalMatrix[kPackedCapacity] = {};
    for (int i = 0; i < n; ++i) {
        const double* a = &c.rows[static_cast<std::size_t>(i) * u];
        const double value = c.observed[i];
        const double w = c.weight[i];
        double* row = normalMatrix;
        if (w == 1.0) {
            // x / 1.0 is x exactly, so the division is left out.
            for (int k = 0; k < u; ++k) {
                normalVector[k] = value * a[k] + normalVector[k];
                const double ak = a[k];
                for (int l = 0; l <= k; ++l) row[l] = a[l] * ak + row[l];
                row += k + 1;
            }
        } else {
            for (int k = 0; k < u; ++k) {
                normalVector[k] = (value * a[k]) / w + normalVector[k];
                const double ak = a[k];
                for (int l = 0; l <= k; ++l) row[l] = (a[l] * ak) / w + row[l];
                row += k + 1;
            }
        }
    }
    for (int k = 1; k <= u; ++k) s.NormalVector(k) = normalVector[k - 1];
    for (int j = 1, packed = PackedIndex(u, u); j <= packed; ++j) {
        s.NormalMatrix(j) = normalMatrix[j - 1];
    }
    s.ObservationIndex = n;
    s.ObservationValue = ObservedValue(s, n);
}

// The residuals, on any thread, each into its own element, and σ0 on this
// thread in file order:  v_o = b_o − Σ_k a(o, k) · A_k  (k in term order),
// σ0² = Σ_o (v_o / σ_o)² / r  with r = n − u, or 1 where n = u.
void WorkOutResiduals(FitState& s, int u, int n, const Blocks& blocks, const Contributions& c) {
    double solution[kTermCount];
    for (int k = 1; k <= u; ++k) solution[k - 1] = s.NormalVector(k);
    ForEachBlock(blocks.count, blocks.helpers, [&](int block) {
        int first = 0, last = 0;
        blocks.Range(block, first, last);
        for (int i = first; i < last; ++i) {
            const int o = i + 1;
            const double* a = &c.rows[static_cast<std::size_t>(i) * u];
            double v = c.observed[i];
            for (int k = 0; k < u; ++k) v = v - a[k] * solution[k];
            s.Residuals(o) = v;
            const double sigma = s.ObservationSigmas(o);
            c.squares[i] = std::pow(sigma == 1.0 ? v : v / sigma, 2.0);
        }
    });
    double sum = 0.0;
    for (int i = 0; i < n; ++i) sum = sum + c.squares[i];

    std::int16_t r = static_cast<std::int16_t>(n - u);
    if (r == 0) r = 1;
    s.Sigma0Squared = sum / r;
    s.Sigma0 = std::sqrt(s.Sigma0Squared);
}

// The coefficients' standard deviations from the inverse that the solver
// left in place of N:  sd_k = √(N⁻¹(k, k)) · σ0.
void WorkOutDeviations(FitState& s, int u) {
    for (int k = 1; k <= u; ++k) {
        const int diagonal = static_cast<std::int16_t>(k * (k + 1)) / 2;
        s.DesignRow(k) = std::sqrt(s.NormalMatrix(diagonal)) * s.Sigma0;
    }
}

// The accumulation, the solve and the spreading of the results, in place in
// `s`, whose observations are already the new file's: design rows,
// normal equations, their checks and solve (with the diagnosis of a failed
// one), residuals and σ0, deviations, and the precise computation on request.
Problem Adjust(FitState& s, std::int16_t u, std::int16_t n, Diagnosis& d) {
    s.ObservationCount = n;
    s.PreciseResults = false;
    s.PreciseFailed = false;
    s.PreciseDigits = 15.0;
    // The file's own σ stand where the reader put them.
    if (!s.SigmaColumn) {
        for (int o = 1; o <= n; ++o) s.ObservationSigmas(o) = 1.0;
    }

    int selected[kTermCount];
    const int terms = SelectedTerms(s, selected);
    assert(terms == u);
    const Blocks blocks(n);
    const int threads = blocks.helpers + 1;
    const Contributions c(n, terms);
    WorkOutDesignRows(s, selected, terms, blocks, c);
    AccumulateNormalEquations(s, u, n, c);
    const PackedMatrix normal = s.NormalMatrix;  // the solver overwrites it

    // The precise computation works in scaled values, which need not
    // overflow where these sums do; terms that depend on each other in exact
    // arithmetic have no fit to compute.
    if (s.PreciseComputation) {
        if (const int term = FirstDependentTerm(s); term != 0)
            return Failed(s, normal, u, Dependent(s, normal, term, d), d);
    }
    // An infinite sum would otherwise reach the pivot test and pass for a
    // singular system.
    if (!NormalEquationsFinite(s, u)) {
        if (s.PreciseComputation && Precise(s, u, threads)) return Finish(s, normal, u, n, d);
        return Problem::Overflow;
    }

    s.SolverMode = 3;
    SolverStatus status = kSolverDone;
    int rejectedRow = 0;
    SolvePackedSystem(s, u, s.SolverMode, status, rejectedRow);
    if (status != kSolverDone) {
        // The pivot's term, unless exact arithmetic names an earlier one that
        // truly depends on those before it.
        if (const int term = FirstDependentTerm(s); term != 0)
            return Failed(s, normal, u, Dependent(s, normal, term, d), d);
        // Data far from zero, or X nearly equal, lose the pivot in rounding
        // although their distinct values tell the terms apart.
        d.term = SelectedTerm(s, rejectedRow);
        if (s.PreciseComputation && Precise(s, u, threads)) return Finish(s, normal, u, n, d);
        d.involvesY = SelectionInvolvesY(s);
        d.preciseFailed = s.PreciseComputation;
        d.sigmaSpread = SpreadOfSigmasIsTheCause(s, u, 0.0);
        return Failed(s, normal, u, Problem::IllConditionedSystem, d);
    }

    WorkOutResiduals(s, u, n, blocks, c);
    WorkOutDeviations(s, u);
    // Where even the precise computation loses the terms, the default
    // results stand, and every place that shows them says so.
    if (s.PreciseComputation && !Precise(s, u, threads)) s.PreciseFailed = true;
    return Finish(s, normal, u, n, d);
}

// Spreads the results over the term slots and checks them.
Problem Finish(FitState& s, const PackedMatrix& normal, std::int16_t u, std::int16_t n,
               Diagnosis& d) {
    int m = 0;
    for (int k = 1; k <= kTermCount; ++k) {
        s.Coefficients(k) = 0.0;
        s.CoefficientSigmas(k) = SlotValue::IntegerZero();
        if (s.TermSelection(k) == kSelected) {
            ++m;
            s.Coefficients(k) = s.NormalVector(m);
            s.CoefficientSigmas(k) = SlotValue::Real(s.DesignRow(m));
        }
    }
    if (!ResultsFinite(s, n)) return Failed(s, normal, u, Problem::Overflow, d);
    // Residuals whose largest square falls below the smallest normal double
    // have every square short of digits or gone: the deviations would be
    // printed wrong, or as zero, without a word. All zero is an exact fit.
    double largest = 0.0;
    for (int o = 1; o <= n; ++o) {
        largest = std::max(largest, std::fabs(s.Residuals(o) / s.ObservationSigmas(o)));
    }
    if (largest > 0.0 && largest * largest < std::numeric_limits<double>::min()) {
        return Problem::ObservedValuesTooSmall;
    }
    NoteCondition(s, normal, u);
    return Problem::None;
}

Diagnosis Refuse(Diagnosis d) {
    RaiseProblem(d);
    return d;
}

}  // namespace

void SetAdjustmentThreads(int threads) { threadLimit.store(threads, std::memory_order_relaxed); }

Diagnosis RunAdjustment(FitState& state, std::int16_t u, InputSource source) {
    ObservationData data;
    Diagnosis d = ReadObservationFile(state.InputPath, data, source);
    if (!d.ok()) return Refuse(std::move(d));
    return RunAdjustment(state, u, std::move(data));
}

Diagnosis RunAdjustment(FitState& state, std::int16_t u, ObservationData data) {
    Diagnosis d;
    d.path = state.InputPath;
    d.sigmaColumn = data.sigmaColumn;
    for (int i = 1; i <= kYTermCount; ++i) state.YTermList(i) = kYTerms[i - 1];
    for (int i = 1; i <= kYTermCount; ++i) {
        if (state.TermSelection(state.YTermList(i)) == kSelected && data.Iopt == 1) {
            TakeObservations(state, std::move(data));
            state.ObservationCount = 0;
            return Refuse(Diagnosis::Of(Problem::YTermsForOneVariable));
        }
    }

    if (data.n < u) {
        d.problem = Problem::TooFewObservations;
        d.observations = data.n;
        d.terms = u;
        return Refuse(std::move(d));
    }

    FitState work = CopyWithoutObservations(state);
    const std::int16_t n = data.n;
    TakeObservations(work, std::move(data));
    d.problem = Adjust(work, u, n, d);
    if (!d.ok()) return Refuse(std::move(d));
    state = std::move(work);
    return d;
}

}  // namespace polyfit
