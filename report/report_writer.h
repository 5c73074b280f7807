#pragma once

// The results report: the title, the fifteen term lines, the standard error of
// unit weight and one line per residual, every line ended by CR LF, UTF-8.

#include <string>

#include "engine/fit_state.h"

namespace polyfit {

// The bytes of the report of `state`, exactly as WriteReport stores them.
// Reads no residual beyond those that `state.Residuals` holds.
std::string RenderReport(const FitState& state, char separator);

// Writes the report of `state` to `state.OutputPath` through ReplaceFile, so
// that a failure leaves the old file as it was and never a half report, and
// the file `state.InputPath` names is never overwritten. On failure it shows
// raises the cause through RaiseProblem, writes nothing and returns false.
bool WriteReport(const FitState& state, char separator);

}  // namespace polyfit
