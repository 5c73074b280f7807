#include "numbers/lab_rounding.h"

#include <algorithm>
#include <cmath>
#include <charconv>
#include <cstdint>
#include <string_view>

#include "engine/number_conversion.h"
#include "numbers/rounded_text.h"
#include "numbers/number_text.h"

namespace polyfit {

namespace {

// The shortest decimal that reads back as |v| > 0: its significant digits
// and the power of ten of the first, as the student sees the number.
struct Decimal {
    std::string digits;
    int exponent = 0;
};

Decimal ShortestDecimal(double v) {
    char text[40];
    const auto result =
        WriteDouble(text, text + sizeof text, std::fabs(v), std::chars_format::scientific);
    const std::string_view shown(text, static_cast<std::size_t>(result.ptr - text));
    const std::size_t e = shown.find('e');
    Decimal d;
    for (char c : shown.substr(0, e))
        if (c != '.') d.digits.push_back(c);
    d.exponent = std::stoi(std::string(shown.substr(e + 1)));
    return d;
}

// `value` in units of 10^place, its shortest decimal rounded half away from
// zero: 0.0145 is a tie, as it is written, though its double lies below.
double InUnits(double value, int place) {
    if (value == 0.0) return 0.0;
    const Decimal d = ShortestDecimal(value);
    // Digits 0 … kept − 1 stand at or above 10^place.
    const int kept = d.exponent - place + 1;
    double units = 0.0;
    for (int i = 0; i < kept; ++i)
        units = units * 10 + (i < static_cast<int>(d.digits.size()) ? d.digits[i] - '0' : 0);
    if (kept >= 0 && kept < static_cast<int>(d.digits.size()) && d.digits[kept] >= '5') units += 1;
    return value < 0.0 ? -units : units;
}

// The place of the second significant digit of the deviation as written.
int PlaceOfSecondDigit(double deviation) { return ShortestDecimal(deviation).exponent - 1; }

// Beyond these the positions need more zeros than digits: a place finer than
// 10^-6, a number of 10^6 or more.
constexpr int kFinestPlace = -6;
constexpr int kLargestPositionalExponent = 6;

}  // namespace

std::string LabRoundedText(double value, double deviation, char separator) {
    if (!std::isfinite(value)) return "";
    if (!(deviation > 0.0) || !std::isfinite(deviation)) {
        return WithMinusSign(NumberText(value, separator)) + " ± 0";
    }
    // A deviation below the value's fifteenth digit is the rounding noise
    // of an exact fit: the value keeps its digits, the deviation its own.
    if (deviation <= std::fabs(value) * 1e-13) {
        return WithMinusSign(NumberText(value, separator)) + " ± " +
               RoundedText(deviation, PlaceOfDeviation(deviation), separator);
    }
    int place = PlaceOfSecondDigit(deviation);
    double deviationUnits = InUnits(deviation, place);
    if (deviationUnits >= 100) {  // 0.0996 is 0.10, not 0.100
        ++place;
        deviationUnits = InUnits(deviation, place);
    }
    const double valueUnits = InUnits(value, place);
    // Above the noise the value has fewer than 10^15 units of the place
    // (100·|value|/deviation at most): an int64 holds them, a double counts
    // them exactly.
    const auto units = static_cast<std::int64_t>(valueUnits);
    const auto deviationWhole = static_cast<std::int64_t>(deviationUnits);
    // The rounded numbers decide the form, as they are what is written:
    // 999999.96 ± 1.2 is 1000000.0 ± 1.2, written as 10^6 is.
    const std::uint64_t largestUnits =
        std::max(units < 0 ? 0 - static_cast<std::uint64_t>(units) : static_cast<std::uint64_t>(units),
                 static_cast<std::uint64_t>(deviationWhole));
    const int exponent = static_cast<int>(std::to_string(largestUnits).size()) - 1 + place;
    // A power of ten of 10⁰ would add nothing.
    if ((place >= kFinestPlace && exponent < kLargestPositionalExponent) || exponent == 0) {
        return ScaledIntegerText(units, place, separator) + " ± " +
               ScaledIntegerText(deviationWhole, place, separator);
    }
    // One power of ten for both, that of the larger.
    std::string text(1, '(');
    text += ScaledIntegerText(units, place - exponent, separator);
    text += " ± ";
    text += ScaledIntegerText(deviationWhole, place - exponent, separator);
    text += ")×";
    text += PowerOfTenText(exponent);
    return text;
}

}  // namespace polyfit
