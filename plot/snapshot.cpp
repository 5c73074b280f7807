#include "plot/snapshot.h"

#include <algorithm>
#include <numeric>

namespace polyfit::plot {

double ModelValue(const FitSnapshot& fit, double x, double y) {
    double sum = 0.0;
    for (int k : fit.terms) sum = sum + fit.coefficients(k) * DesignValue(k, x, y);
    return sum;
}

std::optional<FitSnapshot> TakeSnapshot(const FitState& state) {
    const std::size_t n =
        state.ObservationCount > 0 ? static_cast<std::size_t>(state.ObservationCount) : 0;
    const std::size_t columns = state.Iopt == 2 ? 3 : 2;
    if (n == 0 || state.Residuals.size() != n || state.ObservationTable.rows() != n ||
        state.ObservationTable.columns() != columns) {
        return std::nullopt;
    }
    FitSnapshot fit;
    fit.title = state.Title;
    fit.inputPath = state.InputPath;
    fit.twoVariable = state.Iopt == 2;
    for (int k = 1; k <= kTermCount; ++k) {
        fit.coefficients(k) = state.Coefficients(k);
        // The terms of the run itself: a tick changed since does not count.
        if (state.CoefficientSigmas(k).isReal()) {
            fit.terms.push_back(k);
            fit.deviations(k) = state.CoefficientSigmas(k).real();
        }
    }
    fit.sigma0 = state.Sigma0;
    fit.x.resize(n);
    fit.y.resize(n, 0.0);
    fit.observed.resize(n);
    fit.fitted.resize(n);
    fit.residual.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t o = i + 1;
        fit.x[i] = state.ObservationTable(o, 1);
        if (fit.twoVariable) fit.y[i] = state.ObservationTable(o, 2);
        fit.observed[i] = state.ObservationTable(o, columns);
        fit.residual[i] = state.Residuals(o);
        fit.fitted[i] = ModelValue(fit, fit.x[i], fit.y[i]);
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
