#pragma once

// The text forms of numbers, shared by the labels, the windows and the report
// so that one value reads the same wherever it appears. Every function takes
// the decimal separator as a parameter; DecimalSeparator() decides it once
// from the user's locale.

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/slot_value.h"

namespace polyfit {

// The decimal separator of the user's locale ("," under el_GR, "." under C).
// Read once at start-up and handed down to every text below. When the locale
// that LC_ALL, LC_NUMERIC or LANG names is not installed, the language part
// of its name decides (DecimalSeparatorForLocaleName).
char DecimalSeparator();
// The separator guessed from a locale name alone: "," for a language that
// writes a decimal comma ("el_GR.UTF-8", "de", "fr_FR@euro"), "." otherwise
// and for "C", "POSIX" and the empty name.
char DecimalSeparatorForLocaleName(std::string_view name);

// Digit rules shared by every real: 15 significant digits, rounded on the exact
// binary value with ties away from zero; positional from 0.001 up to but
// excluding 1E+15, exponent form outside ("1.5E-05", "1E+15", "-2.5E-300").

// Plain text of a real, for labels: "2.5", "-0.25", "0.333333333333333".
// -0.0 gives "0".
std::string NumberText(double value, char separator);
// "" for nothing, "0" for the integer 0, NumberText of a real.
std::string NumberText(const SlotValue& slot, char separator);

enum class Mask { Compact, Fixed };  // "####.####" and "####0.0000"
// Four decimals, ties away from zero; a value that rounds to zero has no "-"
// ("." and "0.0000"). A whole part longer than the mask is written in full;
// from 1E+15 up it is the fifteen-digit rounding followed by zeros.
std::string FormatNumber(double value, Mask mask, char separator);

// The two ways FormatNumber takes, apart, so that the long report can write
// its lines without a string each and the tests can hold one way against the
// other. The general way rounds an exact digit expansion as text and serves
// every value; the fast way rounds m · 2^e in integers, exactly, and serves
// every magnitude below 1E+15.
std::string FormatNumberGeneral(double value, Mask mask, char separator);
// value · 10^4 rounded to a whole number, ties away from zero, into `scaled`;
// false when the magnitude is not below 1E+15 or not a number, where only the
// general way applies.
bool ScaledFourDecimals(double magnitude, std::uint64_t& scaled);
// The text of a scaled magnitude at `out`, which must have room for
// kFourDecimalsCapacity characters; returns the end. `negative` is the sign of
// the value, shown only when the value does not round to zero.
constexpr int kFourDecimalsCapacity = 32;
char* AppendFourDecimals(char* out, bool negative, std::uint64_t scaled, Mask mask, char separator);

// Print texts: a sign position, the digits, one trailing space. A real below 1
// carries its "0": " 0.25 ". A slot holding nothing prints nothing at all.
std::string PrintText(int value);
std::string PrintText(double value, char separator);
std::string PrintText(const SlotValue& slot, char separator);

}  // namespace polyfit
