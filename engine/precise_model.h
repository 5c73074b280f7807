#pragma once

// The fit of a precise run as the computation holds it: a polynomial in X
// and Y centred on the data and scaled to −1 … 1, in products of Chebyshev
// polynomials, with double-double coefficients. Far from zero the fitted
// curve is a small difference of huge terms of the raw coefficients, which
// doubles cannot evaluate; this form evaluates it to nearly every digit.

#include "engine/terms.h"

namespace polyfit {

struct PreciseModel {
    // x = mx + sx·t, y = my + sy·w, the fitted value sl·Σ d(j)·P(a)(t)·P(b)(w).
    double mx = 0.0, sx = 1.0, my = 0.0, sy = 1.0, sl = 1.0;
    int basisSize = 0;
    int powerOfX[kTermCount] = {};  // a of basis element j
    int powerOfY[kTermCount] = {};  // b of basis element j
    double high[kTermCount] = {};   // d(j) = high + low
    double low[kTermCount] = {};

    friend bool operator==(const PreciseModel&, const PreciseModel&) = default;
};

// The fitted value at (x, y), rounded once.
double PreciseValue(const PreciseModel& model, double x, double y);

}  // namespace polyfit
