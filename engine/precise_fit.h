#pragma once

// The precise computation: the least-squares fit of exactly the selected
// terms, right to (nearly) every printed digit also where the normal
// equations of the raw data lose them all, as for X = 10^6 … 10^6 + 10.
//
// X (and Y) are centred on the data and scaled to −1 … 1, the shift found by
// TwoSum so that nothing of X is lost, and the fit is worked in Chebyshev
// polynomials of the centred values, whose normal equations are well
// conditioned. The selected terms are polynomials of those, with
// coefficients formed in double-double; an orthonormal basis of the space
// they span (a Householder QR in double-double) carries the fit, and
// iterative refinement, with the residuals formed in double-double, takes
// the solution to double-double accuracy. The raw coefficients follow by
// back substitution in double-double. Every operation is a plain double
// operation in a fixed order: the same bits on every build and for any
// number of threads.

#include "engine/fit_state.h"

namespace polyfit {

// Whether the selected terms, written as polynomials in X and Y centred on
// the data, are independent over the data: when they are and the run's
// pivot still fails, the normal equations of the raw values are too badly
// conditioned for the default computation, not singular. Reads the
// observations of `state` and its term selection.
bool TermsIndependentWhenCentred(const FitState& state);

// What a precise run found besides its results.
struct PreciseOutcome {
    // The significant digits of the printed results that the computation
    // itself leaves trustworthy (at most 15).
    double trustedDigits = 15.0;
};

// Replaces the results of `state` (Residuals, Sigma0, Sigma0Squared, and
// NormalVector, NormalMatrix and DesignRow as a completed run leaves them
// before it spreads them over the term slots) by the precise computation's,
// working on
// up to `threads` threads. Returns false and leaves `state` as it was when
// the centred terms are not independent over the data or a value leaves the
// range of doubles.
bool RunPreciseFit(FitState& state, int u, int threads, PreciseOutcome& outcome);

}  // namespace polyfit
