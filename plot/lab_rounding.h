#pragma once

// The lab rounding has a home of its own below the picture and the report;
// this name for it stays for the code that still uses it.

#include "numbers/lab_rounding.h"

namespace polyfit::plot {

using polyfit::LabRoundedText;

}  // namespace polyfit::plot
