#include "plot/snapshot.h"

#include <algorithm>
#include <numeric>

namespace polyfit::plot {

double ModelValue(const FitSnapshot& fit, double x, double y) {
    if (fit.precise) return PreciseValue(fit.preciseFit, x, y);
    double sum = 0.0;
    for (int k : fit.terms) sum = sum + fit.coefficients(k) * DesignValue(k, x, y);
    return sum;
}

std::optional<FitSnapshot> TakeSnapshot(const FitState& state) {
    const std::size_t n =
        state.ObservationCount > 0 ? static_cast<std::size_t>(state.ObservationCount) : 0;
    const std::size_t columns = static_cast<std::size_t>(ObservedColumn(state.Iopt));
    if (n == 0 || state.Residuals.size() != n || state.ObservationTable.rows() != n ||
        state.ObservationTable.columns() != columns) {
        return std::nullopt;
    }
    FitSnapshot fit;
    fit.title = state.Title;
    fit.inputPath = state.InputPath;
    bool involvesY = false;
    for (int k = 1; k <= kTermCount; ++k) {
        fit.coefficients(k) = state.Coefficients(k);
        // The terms of the run itself: a tick changed since does not count.
        if (state.CoefficientSigmas(k).isReal()) {
            fit.terms.push_back(k);
            fit.deviations(k) = state.CoefficientSigmas(k).real();
            involvesY = involvesY || TermCatalogue()(k).involvesY;
        }
    }
    // A fit in Y of data read as (X, dx), which only an Iopt of neither 1
    // nor 2 allows, is no curve over X: its Y is the observed value itself.
    fit.twoVariable = state.Iopt == 2 || involvesY;
    fit.sigma0 = state.Sigma0;
    fit.precise = state.PreciseResults;
    if (fit.precise) fit.preciseFit = state.PreciseFit;
    fit.preciseFailed = state.PreciseFailed;
    fit.x.resize(n);
    fit.y.resize(n);
    fit.observed.resize(n);
    fit.fitted.resize(n);
    fit.residual.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t o = i + 1;
        fit.x[i] = state.ObservationTable(o, kXColumn);
        fit.y[i] = state.ObservationTable(o, YColumn(state.Iopt));
        fit.observed[i] = state.ObservationTable(o, ObservedColumn(state.Iopt));
        fit.residual[i] = state.Residuals(o);
        // So that observed − fitted = residual holds exactly, as a student
        // checks it; f(X, Y) itself differs from it in the last bits at most.
        fit.fitted[i] = fit.observed[i] - fit.residual[i];
    }
    if (state.SigmaColumn && state.ObservationSigmas.size() == n) {
        fit.sigma.resize(n);
        for (std::size_t i = 0; i < n; ++i) fit.sigma[i] = state.ObservationSigmas(i + 1);
        fit.chiSquare = stats::ChiSquareOf(state);
    }
    fit.byX.resize(n);
    std::iota(fit.byX.begin(), fit.byX.end(), 0);
    std::stable_sort(fit.byX.begin(), fit.byX.end(),
                     [&fit](int a, int b) { return fit.x[a] < fit.x[b]; });
    return fit;
}

}  // namespace polyfit::plot
