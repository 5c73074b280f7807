#pragma once

// A measured value with its uncertainty the way lab courses teach it: the
// uncertainty to two significant digits, the value to the same decimal
// place. "1.940 ± 0.091", "2.00 ± 0.10" (0.0996 rounds up a decade),
// "(1.200 ± 0.034)×10⁻⁵" where positions would need too many zeros.

#include <string>

namespace polyfit {

// `value` ± `deviation` in the given decimal separator and a true minus
// sign. A deviation that is zero or not finite (an exact fit) leaves the
// value with all its digits, "± 0".
std::string LabRoundedText(double value, double deviation, char separator);

}  // namespace polyfit
