#pragma once

// The precise computation: the least-squares fit of exactly the selected
// terms, right to (nearly) every printed digit also where the normal
// equations of the raw data lose them all, as for X = 10^6 … 10^6 + 10.
//
// X (and Y) are centred on the data and scaled to −1 … 1, the shift found by
// TwoSum so that nothing of X is lost, and the selected terms are written in
// Chebyshev polynomials of the centred values, with coefficients formed in
// double-double. An orthonormal basis Z of the space they span (a
// Householder QR of those coefficients in double-double) gives each
// observation the centred, scaled values of the selected terms alone, and a
// second Householder QR in double-double factors those over the data: the
// fit needs no more distinct points than selected terms, and squares no
// condition number. Iterative refinement, with the residuals formed in
// double-double, takes the solution to double-double accuracy. The raw
// coefficients follow by back substitution in double-double. Every operation is a plain double
// operation in a fixed order: the same bits on every build and for any
// number of threads.

#include <vector>

#include "engine/fit_state.h"

namespace polyfit {

// What a precise run found besides its results.
struct PreciseOutcome {
    // The significant digits of the printed results that the computation
    // itself leaves trustworthy (at most 15).
    double trustedDigits = 15.0;
};

// The results of one precise fit, as the estimate of trusted digits
// compares them.
struct PreciseResult {
    std::vector<double> coefficients;
    std::vector<double> deviations;
    double sigma0 = 0.0;
};

// The significant digits (0 … 15) in which two precise fits of the same data
// agree, each worked in a frame of its own (another centre and scale, so
// that every rounding differs, from the centred values to the raw powers):
// the worst over the coefficients, their standard deviations and σ0.
double PreciseTrustedDigits(const PreciseResult& first, const PreciseResult& second);

// Replaces the results of `state` (Residuals, Sigma0, Sigma0Squared, and
// NormalVector, NormalMatrix and DesignRow as a completed run leaves them
// before it spreads them over the term slots) by the precise computation's,
// working on
// up to `threads` threads. Returns false and leaves `state` as it was when
// the selected terms are numerically dependent even in double-double, or a
// value leaves the range of doubles; FirstDependentTerm tells first whether
// they are dependent in exact arithmetic.
bool RunPreciseFit(FitState& state, int u, int threads, PreciseOutcome& outcome);

}  // namespace polyfit
