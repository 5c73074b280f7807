#pragma once

// χ² and what it says, as the caption, the batch command and the lab report
// write it: "χ² = 7.62 · ν = 3 · χ²/ν = 2.54 · P = 0.055".

#include <string>

#include "numbers/rounded_text.h"
#include "stats/chi_square.h"

namespace polyfit::plot {

using polyfit::SignificantText;

// The four numbers, three significant digits each (two for P), joined by
// `joint`; χ²/ν and P are left out when ν = 0.
std::string ChiSquareText(const stats::ChiSquare& chi, char separator,
                          const std::string& joint = " · ");

}  // namespace polyfit::plot
