#pragma once

// The picture's number texts have a home of their own below the picture and
// the report; these names for them stay for the code that still uses them.

#include "numbers/rounded_text.h"

namespace polyfit::plot {

using polyfit::PlaceOfDeviation;
using polyfit::PowerOfTenText;
using polyfit::RoundedText;
using polyfit::ScaledIntegerText;
using polyfit::SignificantText;
using polyfit::WithMinusSign;

}  // namespace polyfit::plot
