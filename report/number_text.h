#pragma once

// The text forms of numbers, shared by the labels, the windows and the report
// so that one value reads the same wherever it appears. Every function takes
// the decimal separator as a parameter; DecimalSeparator() decides it once
// from the user's locale.

#include <string>

#include "engine/slot_value.h"

namespace polyfit {

// The decimal separator of the user's locale ("," under el_GR, "." under C).
char DecimalSeparator();

// Plain text of a real, for labels: "2.5", "-0.25", "0.333333333333333".
std::string NumberText(double value, char separator);
// "" for nothing, "0" for the integer 0, NumberText of a real.
std::string NumberText(const SlotValue& slot, char separator);

enum class Mask { Compact, Fixed };  // "####.####" and "####0.0000"
std::string FormatNumber(double value, Mask mask, char separator);

// Print texts: a sign position, the digits, one trailing space.
std::string PrintText(int value);
std::string PrintText(double value, char separator);
std::string PrintText(const SlotValue& slot, char separator);

}  // namespace polyfit
