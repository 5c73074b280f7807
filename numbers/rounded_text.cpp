#include "numbers/rounded_text.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

#include "engine/number_conversion.h"

namespace polyfit {

namespace {

constexpr const char* kMinus = "\u2212";
constexpr const char* kSuperscriptDigits[10] = {"⁰", "¹", "²", "³", "⁴", "⁵", "⁶", "⁷", "⁸", "⁹"};

// The digits of `value` with `decimals` places, as "-12.50", from to_chars:
// printf would follow the C library's locale, which the windows set.
std::string FixedDigits(double value, int decimals) {
    char buffer[400];
    const auto result =
        WriteDouble(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    if (result.ec != std::errc()) return "";
    return std::string(buffer, result.ptr);
}

std::string Localised(std::string text, char separator) {
    for (char& c : text) {
        if (c == '.') c = separator;
    }
    // A value that rounds to zero carries no sign.
    if (!text.empty() && text.front() == '-' &&
        text.find_first_not_of("0.,", 1) == std::string::npos) {
        text.erase(0, 1);
    }
    return WithMinusSign(std::move(text));
}

}  // namespace

std::string WithMinusSign(std::string text) {
    if (!text.empty() && text.front() == '-') text.replace(0, 1, kMinus);
    return text;
}

std::string PowerOfTenText(int exponent) {
    std::string text = "10";
    if (exponent < 0) text += "⁻";
    const std::string digits = std::to_string(std::abs(exponent));
    for (char d : digits) text += kSuperscriptDigits[d - '0'];
    return text;
}

std::string ScaledIntegerText(std::int64_t units, int exponent, char separator) {
    const bool negative = units < 0;
    // Through unsigned, so that the most negative value has a magnitude too.
    std::uint64_t magnitude =
        negative ? 0 - static_cast<std::uint64_t>(units) : static_cast<std::uint64_t>(units);
    std::string digits = std::to_string(magnitude);
    if (exponent >= 0) {
        if (magnitude != 0) digits.append(static_cast<std::size_t>(exponent), '0');
    } else {
        const std::size_t decimals = static_cast<std::size_t>(-exponent);
        if (digits.size() <= decimals) digits.insert(0, decimals - digits.size() + 1, '0');
        digits.insert(digits.size() - decimals, 1, separator);
    }
    if (negative && magnitude != 0) digits.insert(0, kMinus);
    return digits;
}

int PlaceOfDeviation(double deviation) {
    return static_cast<int>(std::floor(std::log10(std::fabs(deviation)))) - 1;
}

// The positional digits of `value` at the place, or "" when the rounding
// reaches 10^7, where the power form takes over as it does for 10^7 itself.
std::string PositionalDigits(double value, int place) {
    std::string digits;
    if (place >= 0) {
        const double unit = std::pow(10.0, place);
        digits = FixedDigits(std::round(value / unit) * unit, 0);
    } else {
        digits = FixedDigits(value, -place);
    }
    const std::size_t sign = digits.rfind('-', 0) == 0 ? 1 : 0;
    const std::size_t whole = std::min(digits.find('.'), digits.size()) - sign;
    return whole > kLargestPositionalDigits ? "" : digits;
}

std::string RoundedText(double value, int place, char separator) {
    if (!std::isfinite(value)) return "";
    const double magnitude = std::fabs(value);
    if (magnitude == 0.0) return "0";
    int exponent = static_cast<int>(std::floor(std::log10(magnitude)));
    if (exponent >= kSmallestPositionalExponent && exponent <= kLargestPositionalDigits - 1) {
        const std::string digits = PositionalDigits(value, place);
        if (!digits.empty()) return Localised(digits, separator);
        exponent = kLargestPositionalDigits;
    }
    // Mantissa and power: as many mantissa decimals as the place allows.
    // Below 10^-300 the power itself would underflow (5e-324 / 10^-324 is
    // inf), so such a value is first raised by 10^300.
    const auto mantissaOf = [value](int power) {
        return power < -300 ? value * 1e300 / std::pow(10.0, power + 300)
                            : value / std::pow(10.0, power);
    };
    const int decimals = exponent > place ? exponent - place : 0;
    std::string mantissa = FixedDigits(mantissaOf(exponent), decimals);
    if (mantissa == "10" || mantissa.rfind("10.", 0) == 0 || mantissa.rfind("-10", 0) == 0) {
        ++exponent;  // 9.96 rounded to one decimal is 10.0
        // 0.0000999996 rounded to 10^-6 is 0.000100, as 0.0001 is written.
        if (exponent == kSmallestPositionalExponent && place <= exponent) {
            return Localised(PositionalDigits(value, place), separator);
        }
        mantissa =
            FixedDigits(mantissaOf(exponent), exponent > place ? exponent - place : 0);
    }
    return Localised(mantissa, separator) + "×" + PowerOfTenText(exponent);
}

std::string SignificantText(double value, int digits, char separator) {
    if (!std::isfinite(value)) return "—";
    if (value == 0.0) return "0";
    // The exponent of the value rounded to those digits: 9.996 to three
    // digits is 10.0, not 10.00.
    char buffer[64];
    const auto result = WriteDouble(buffer, buffer + sizeof buffer, value,
                                    std::chars_format::scientific, digits - 1);
    const std::string text(buffer, result.ptr);
    const int exponent = std::stoi(text.substr(text.find('e') + 1));
    return RoundedText(value, exponent - (digits - 1), separator);
}

}  // namespace polyfit
