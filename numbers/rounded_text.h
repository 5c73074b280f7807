#pragma once

// The short number texts of the picture, the lab report and the statistics:
// tick labels, rounded coefficients, χ². Unlike the labels of the main
// window (number_text.h) they are rounded to a chosen decimal place, so that 0.1 + 0.2 reads "0.3" and a coefficient shows only the
// digits its standard deviation supports. Every text uses the separator it
// is given and a true minus sign.

#include <cstdint>
#include <string>

namespace polyfit {

// The integer `units` times 10^exponent, written exactly: (25, -1) → "2.5",
// (-3, 2) → "−300", (0, -2) → "0.00". No rounding happens at all, so no
// spurious digit can appear.
std::string ScaledIntegerText(std::int64_t units, int exponent, char separator);

// `value` rounded at the decimal place 10^place (ties away from zero), in
// positional form from 1E-4 up to but excluding 1E+7, otherwise as mantissa
// × 10 to a superscript power ("1.2×10⁻⁵"). The rounded value decides the
// form: 9999999.6 at place 0 is "1.0000000×10⁷", as 10^7 is. place 0 gives
// whole numbers, place −2 two decimals.
inline constexpr int kSmallestPositionalExponent = -4;
inline constexpr int kLargestPositionalDigits = 7;  // whole digits
std::string RoundedText(double value, int place, char separator);

// The decimal place a value with this standard deviation is written to: the
// second significant digit of the deviation (0.0123 → −3).
int PlaceOfDeviation(double deviation);

// `value` to `digits` significant digits as RoundedText writes it, "—" when
// it is not finite.
std::string SignificantText(double value, int digits, char separator);

// "10" followed by the exponent in superscript digits: 10⁻⁹.
std::string PowerOfTenText(int exponent);

// Replaces a leading '-' with the minus sign U+2212.
std::string WithMinusSign(std::string text);

}  // namespace polyfit
