#include "numbers/lab_rounding.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "numbers/rounded_text.h"
#include "numbers/number_text.h"

namespace polyfit {

namespace {

// `value` in units of 10^place, rounded half away from zero. Multiplying by
// an exact power of ten where it is one keeps 0.5 units a true half.
double InUnits(double value, int place) {
    return place <= 0 ? std::round(value * std::pow(10.0, -place))
                      : std::round(value / std::pow(10.0, place));
}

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
    int place = PlaceOfDeviation(deviation);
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
