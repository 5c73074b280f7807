#pragma once

// The residual listing that the report and the residuals window share: one
// line per residual, the observation number, then the residual in the mask
// "####0.0000" from column 10.

#include <cstddef>

#include "engine/fit_state.h"
#include "report/print_line.h"

namespace polyfit {

// The lines the listing prints: the lesser of ObservationCount and the
// residuals held, so that no count the state may carry reads past them.
std::size_t ResidualLineCount(const FitState& state);

// Prints the listing onto `target`, in its decimal separator.
void PrintResiduals(PrintTarget& target, const FitState& state);

}  // namespace polyfit
