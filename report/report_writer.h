#pragma once

// The results report: the title, the fifteen term lines, the standard error of
// unit weight and one line per residual, every line ended by CR LF, UTF-8.

#include <string>
#include <string_view>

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

// Whether `existing`, the start of a file, is a report of this program with
// the title of `report`: its first lines, the title, the heading and its
// rule, are the same bytes. Writing `report` over such a file replaces one
// report of these results with another, and loses nothing else.
bool BeginsAsReport(std::string_view existing, std::string_view report);

}  // namespace polyfit
