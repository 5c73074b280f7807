#pragma once

// Whether the selected terms are independent over the data, decided exactly:
// a test in floating point cannot tell terms that are equal on the data (two
// distinct X for three terms, X and X² on X ∈ {0, 1}, a constant Y) from
// terms that only look alike far from zero or at nearly equal X, whose
// least-squares fit exists and the precise computation finds.

#include "engine/fit_state.h"

namespace polyfit {

// The first selected term (its number, 1 … 15) whose values over the
// observations of `state` are a combination of those of the selected terms
// before it; 0 when the selected terms are independent over the data.
//
// Every double is an integer times a power of two, so each term's values are
// integers times one power of two per term; the rank of those integers is
// found modulo two primes near 2^61 and 2^62. A prime can only lower the rank
// it sees, and does so for data built against it alone, so the larger of
// the two ranks is the exact one.
int FirstDependentTerm(const FitState& state);

}  // namespace polyfit
