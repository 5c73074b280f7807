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
    int place = PlaceOfDeviation(deviation);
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
