#pragma once

// The residual listing that the report and the residuals window share: one
// line per residual, the observation number, then the residual in the mask
// "####0.0000" from column 10.

#include <cstddef>

#include "engine/fit_state.h"
#include "report/print_line.h"

namespace polyfit {

// The lines the listing prints: the lesser of ObservationCount and the
// residuals held. A run refused after reading a new file leaves Residuals
// sized for that file while ObservationCount is still the count of the run
// before, so the count alone could read past the residuals held.
std::size_t ResidualLineCount(const FitState& state);

// Prints the listing onto `target`, in its decimal separator.
void PrintResiduals(PrintTarget& target, const FitState& state);

}  // namespace polyfit
