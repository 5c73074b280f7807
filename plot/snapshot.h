#pragma once

// The picture's own copy of one completed fit. The fit state cannot serve:
// a run refused for Y terms leaves the new file's observations in it beside
// the previous run's results, and those two must never be drawn together.
// A snapshot is taken right after a run completes and never changes.

#include <optional>
#include <string>
#include <vector>

#include "engine/fit_state.h"
#include "engine/one_based.h"
#include "engine/terms.h"
#include "stats/chi_square.h"

namespace polyfit::plot {

struct FitSnapshot {
    std::string title;                               // UTF-8, as the file gave it
    std::string inputPath;                           // the file the fit was made from
    // What the columns of a table or of the data grid were named, «t (s)»:
    // the axes and the table's columns take them. Empty: X, Y, dx or dxy, σ.
    std::string xName, yName, observedName, sigmaName;
    bool twoVariable = false;                        // Iopt 2, or a fit in Y: dxy = f(X, Y)
    std::vector<int> terms;                          // the selected term numbers, ascending
    OneBasedArray<double, kTermCount> coefficients;  // by term number
    OneBasedArray<double, kTermCount> deviations;    // 0 for a term not selected
    double sigma0 = 0.0;
    // The precise computation made the fit; ModelValue then evaluates it in
    // its own form, since far from zero the raw coefficients cannot.
    bool precise = false;
    PreciseModel preciseFit;
    // It was asked for and could not be made: the fit is the default's.
    bool preciseFailed = false;
    // Index i holds observation i + 1; Y as the run took it (YColumn), the
    // fitted value as observed − residual.
    std::vector<double> x, y, observed, fitted, residual;
    // The file's σ of each observation, empty when it gave none; and with
    // them, what χ² says of the fit.
    std::vector<double> sigma;
    std::optional<stats::ChiSquare> chiSquare;
    // The observations' indexes in ascending X, for the curve.
    std::vector<int> byX;

    std::size_t size() const { return observed.size(); }
};

// The snapshot of the fit in `state`, which must have just completed a run;
// nothing when it holds no completed fit (before the first one).
std::optional<FitSnapshot> TakeSnapshot(const FitState& state);

// f(X, Y) with the fitted coefficients, summed in term order.
double ModelValue(const FitSnapshot& fit, double x, double y);

}  // namespace polyfit::plot
