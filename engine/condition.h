#pragma once

// What the normal matrix of a run says about its data, beyond the solution:
// whether a term's values are too small for double arithmetic, and how many
// of the printed digits the conditioning leaves trustworthy. Nothing here
// changes a result; it reads a copy of the normal matrix taken before the
// solver overwrote it.

#include "engine/fit_state.h"

namespace polyfit {

using PackedMatrix = OneBasedArray<double, kPackedCapacity>;

// The selected term (its number, 1 … 15) that is not zero over the data but
// whose squares sum below the smallest normal double, where they keep only a
// few bits and the inverse overflows; 0 when there is none. `normal` is the
// u × u normal matrix as accumulated, the observations are the state's.
int TermTooSmall(const FitState& state, const PackedMatrix& normal, int u);

// The term (1 … 15) that sits in row `row` (1 … u) of the normal equations.
int SelectedTerm(const FitState& state, int row);

}  // namespace polyfit
