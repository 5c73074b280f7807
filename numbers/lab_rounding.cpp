#include "numbers/lab_rounding.h"

#include <algorithm>
#include <cmath>
#include <charconv>
#include <cstdint>
#include <string_view>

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
        std::to_chars(text, text + sizeof text, std::fabs(v), std::chars_format::scientific);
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

// Beyond these the positions need more zeros than digits.
constexpr int kFinestPlace = -6;
constexpr double kLargestPositional = 1e6;
// Units that an int64 holds and a double counts exactly.
constexpr double kMostUnits = 1e15;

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
    if (std::fabs(valueUnits) > kMostUnits) {
        // Beyond what the units hold: all the value's digits.
        return WithMinusSign(NumberText(value, separator)) + " ± " +
               RoundedText(deviation, place, separator);
    }
    const auto units = static_cast<std::int64_t>(valueUnits);
    const auto deviationWhole = static_cast<std::int64_t>(deviationUnits);
    const double largest = std::max(std::fabs(value), deviation);
    if (place >= kFinestPlace && largest < kLargestPositional) {
        return ScaledIntegerText(units, place, separator) + " ± " +
               ScaledIntegerText(deviationWhole, place, separator);
    }
    // One power of ten for both, that of the larger.
    const int exponent = static_cast<int>(std::floor(std::log10(largest)));
    std::string text(1, '(');
    text += ScaledIntegerText(units, place - exponent, separator);
    text += " ± ";
    text += ScaledIntegerText(deviationWhole, place - exponent, separator);
    text += ")×";
    text += PowerOfTenText(exponent);
    return text;
}

}  // namespace polyfit
