#include "engine/adjustment.h"

#include <cmath>
#include <utility>

#include "engine/condition.h"
#include "engine/message.h"
#include "engine/observation_file.h"
#include "engine/packed_solver.h"

namespace polyfit {

namespace {

void TakeObservations(FitState& state, ObservationData&& data) {
    state.Title = std::move(data.Title);
    state.Iopt = data.Iopt;
    state.ObservationTable = std::move(data.Table);
    state.ObservationSigmas = OneBasedVector<double>(data.n, 0.0);
    state.Residuals = OneBasedVector<double>(data.n, 0.0);
}

// A copy of everything but the per-observation arrays, which the new file
// replaces anyway; copying them would cost a full table per run.
FitState CopyWithoutObservations(FitState& state) {
    ObservationMatrix table = std::move(state.ObservationTable);
    OneBasedVector<double> sigmas = std::move(state.ObservationSigmas);
    OneBasedVector<double> residuals = std::move(state.Residuals);
    FitState copy = state;
    state.ObservationTable = std::move(table);
    state.ObservationSigmas = std::move(sigmas);
    state.Residuals = std::move(residuals);
    return copy;
}

double ObservedValue(const FitState& s, int o) {
    return s.Iopt == 2 ? s.ObservationTable(o, 3) : s.ObservationTable(o, 2);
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

// Accumulates, solves and spreads the results, in place in `s`, whose
// observations are already the new file's. Every sum is formed one term at a
// time in this order, since the last bits of the results depend on it.
Problem Adjust(FitState& s, std::int16_t& u, std::int16_t n, Diagnosis& d) {
    s.ObservationCount = n;
    for (int o = 1; o <= n; ++o) s.ObservationSigmas(o) = 1.0;

    int j = 0;
    for (int i = 1; i <= u; ++i) {
        s.NormalVector(i) = 0.0;
        for (int k = 1; k <= i; ++k) {
            ++j;
            s.NormalMatrix(j) = 0.0;
        }
    }

    for (int o = 1; o <= n; ++o) {
        s.ObservationIndex = o;
        s.ObservationValue = ObservedValue(s, o);
        BuildDesignRow(s, o);
        const double w = std::pow(s.ObservationSigmas(o), 2.0);
        j = 0;
        for (int k = 1; k <= u; ++k) {
            s.NormalVector(k) = (s.ObservationValue * s.DesignRow(k)) / w + s.NormalVector(k);
            for (int l = 1; l <= k; ++l) {
                ++j;
                s.NormalMatrix(j) = (s.DesignRow(l) * s.DesignRow(k)) / w + s.NormalMatrix(j);
            }
        }
    }
    // An infinite sum would otherwise reach the pivot test and pass for a
    // singular system.
    if (!NormalEquationsFinite(s, u)) return Problem::Overflow;

    const PackedMatrix normal = s.NormalMatrix;  // the solver overwrites it
    s.SolverMode = 3;
    SolverStatus status = kSolverDone;
    int rejectedRow = 0;
    SolvePackedSystem(s, u, s.SolverMode, status, rejectedRow);
    if (status != kSolverDone) {
        d.term = SelectedTerm(s, rejectedRow);
        d.row = rejectedRow;
        return Failed(s, normal, u, Problem::SingularSystem, d);
    }

    double sum = 0.0;
    for (int o = 1; o <= n; ++o) {
        s.ObservationIndex = o;
        BuildDesignRow(s, o);
        s.Residuals(o) = ObservedValue(s, o);
        for (int k = 1; k <= u; ++k)
            s.Residuals(o) = s.Residuals(o) - s.DesignRow(k) * s.NormalVector(k);
        sum = sum + std::pow(s.Residuals(o) / s.ObservationSigmas(o), 2.0);
    }

    std::int16_t r = static_cast<std::int16_t>(n - u);
    if (r == 0) r = 1;
    s.Sigma0Squared = sum / r;
    s.Sigma0 = std::sqrt(s.Sigma0Squared);

    for (int k = 1; k <= u; ++k) {
        const int diagonal = static_cast<std::int16_t>(k * (k + 1)) / 2;
        s.DesignRow(k) = std::sqrt(s.NormalMatrix(diagonal)) * s.Sigma0;
    }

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
    return Problem::None;
}

Diagnosis Refuse(Diagnosis d) {
    ShowMessage(MessageText(d));
    return d;
}

}  // namespace

Diagnosis RunAdjustment(FitState& state, std::int16_t& u) {
    ObservationData data;
    Diagnosis d = ReadObservationFile(state.InputPath, data);
    if (!d.ok()) return Refuse(std::move(d));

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
