#include "numbers/number_text.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/number_conversion.h"

namespace polyfit {

namespace {

// A magnitude rounded to 15 significant digits: value = 0.d1d2…dk × 10^point,
// d1 non-zero and no trailing zeros in `digits`; `point` is the count of
// digits that stand before the decimal separator in positional form.
struct Significant {
    std::string digits;
    int point = 0;
};

constexpr int kSignificantDigits = 15;

// The exact decimal expansion of a double never has more than 767 significant
// digits, so asking for 770 makes the conversion exact: the rounding below is
// then done on the binary value itself, not on a rounded text of it.
constexpr int kExactScientificDigits = 770;

// A magnitude of at least 1e-5 has at most 69 binary places after the point,
// so 70 decimals give its exact expansion.
constexpr int kExactFixedDecimals = 70;
constexpr double kFixedExactFloor = 1e-5;

// Adds one to the decimal digits, as text; returns true when the carry ran out
// of the leftmost digit (the caller then prepends a "1").
bool IncrementDigits(std::string& digits) {
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
        if (*it != '9') {
            ++*it;
            return false;
        }
        *it = '0';
    }
    return true;
}

// Rounds a positive finite magnitude to 15 significant digits, ties away from
// zero.
Significant RoundSignificant(double magnitude) {
    std::array<char, kExactScientificDigits + 16> buffer;
    const auto result = WriteDouble(buffer.data(), buffer.data() + buffer.size(), magnitude,
                                      std::chars_format::scientific, kExactScientificDigits);
    const std::string_view text(buffer.data(), result.ptr - buffer.data());
    // text is "d.ddd…de±XX".
    const std::size_t e = text.find('e');
    std::string all;
    all.reserve(e);
    all.push_back(text[0]);
    all.append(text.substr(2, e - 2));
    int exponent = 0;
    std::from_chars(text.data() + e + (text[e + 1] == '+' ? 2 : 1), text.data() + text.size(),
                    exponent);

    Significant s;
    s.digits = all.substr(0, kSignificantDigits);
    s.point = exponent + 1;
    // The first dropped digit alone decides: the expansion is exact, so "5"
    // followed by anything at all, zeros included, is at least half a unit.
    if (all[kSignificantDigits] >= '5' && IncrementDigits(s.digits)) {
        s.digits.insert(s.digits.begin(), '1');
        s.digits.pop_back();
        ++s.point;
    }
    while (s.digits.size() > 1 && s.digits.back() == '0') s.digits.pop_back();
    return s;
}

std::string PositionalDigits(const Significant& s, char separator) {
    std::string out;
    if (s.point <= 0) {
        out.push_back('0');
        out.push_back(separator);
        out.append(static_cast<std::size_t>(-s.point), '0');
        out.append(s.digits);
        return out;
    }
    const std::size_t point = static_cast<std::size_t>(s.point);
    if (s.digits.size() <= point) {
        out = s.digits;
        out.append(point - s.digits.size(), '0');
        return out;
    }
    out = s.digits.substr(0, point);
    out.push_back(separator);
    out.append(s.digits.substr(point));
    return out;
}

std::string ExponentDigits(const Significant& s, char separator) {
    std::string out(1, s.digits[0]);
    if (s.digits.size() > 1) {
        out.push_back(separator);
        out.append(s.digits.substr(1));
    }
    const int exponent = s.point - 1;
    out.push_back('E');
    out.push_back(exponent < 0 ? '-' : '+');
    const std::string written = std::to_string(std::abs(exponent));
    if (written.size() < 2) out.push_back('0');
    out.append(written);
    return out;
}

// The digit form of a magnitude, shared by labels and print lines. The
// decision between positional and exponent form is taken on the rounded
// value, so 999999999999999.9 becomes "1E+15" and not a sixteen-digit text.
std::string DigitForm(double magnitude, char separator) {
    if (magnitude == 0.0) return "0";
    // The engine refuses non-finite results; should one slip through, it
    // still gets a text rather than a misread conversion.
    if (std::isnan(magnitude)) return "NaN";
    if (std::isinf(magnitude)) return "Inf";
    const Significant s = RoundSignificant(magnitude);
    // point -2 is 0.001 … 0.00999…, point 15 is a fifteen-digit whole part.
    if (s.point >= -2 && s.point <= kSignificantDigits) return PositionalDigits(s, separator);
    return ExponentDigits(s, separator);
}

// The whole part and the four decimals of a magnitude rounded to four
// decimals, ties away from zero. The whole part comes without leading zeros
// and is empty for 0.
struct FourDecimals {
    std::string whole;
    std::string decimals;  // always four digits
};

FourDecimals RoundFourDecimals(double magnitude) {
    FourDecimals r{"", "0000"};
    if (!std::isfinite(magnitude)) {
        r.whole = DigitForm(magnitude, '.');
        return r;
    }
    // Below 1e-5 every decimal down to the fifth is 0, so the value rounds to 0.
    if (magnitude < kFixedExactFloor) return r;
    if (magnitude >= 1e15) {
        // Beyond the fifteenth significant digit a double carries no digits
        // worth showing: the whole part is the fifteen-digit rounding.
        r.whole = PositionalDigits(RoundSignificant(magnitude), '.');
        return r;
    }
    std::array<char, 16 + 1 + kExactFixedDecimals + 8> buffer;
    const auto result = WriteDouble(buffer.data(), buffer.data() + buffer.size(), magnitude,
                                      std::chars_format::fixed, kExactFixedDecimals);
    const std::string_view text(buffer.data(), result.ptr - buffer.data());
    const std::size_t dot = text.find('.');
    std::string digits(text.substr(0, dot));
    digits.append(text.substr(dot + 1, 4));
    if (text[dot + 5] >= '5' && IncrementDigits(digits)) digits.insert(digits.begin(), '1');
    r.decimals = digits.substr(digits.size() - 4);
    const std::size_t first = digits.find_first_not_of('0');
    r.whole = first < digits.size() - 4 ? digits.substr(first, digits.size() - 4 - first) : "";
    return r;
}

// A sign position ("-" or a space), the digits, one trailing space.
std::string SignPositioned(bool negative, const std::string& digits) {
    std::string out;
    out.reserve(digits.size() + 2);
    out.push_back(negative ? '-' : ' ');
    out.append(digits);
    out.push_back(' ');
    return out;
}

// A slot holding nothing has the empty text in every form; the integer 0 has
// its own text; a real has the text of that real.
template <typename RealText>
std::string SlotText(const SlotValue& slot, const char* zero, RealText realText) {
    if (slot.isNothing()) return "";
    if (slot.isIntegerZero()) return zero;
    return realText(slot.real());
}

}  // namespace

std::string NumberText(double value, char separator) {
    std::string text;
    if (value < 0.0) text.push_back('-');
    text.append(DigitForm(std::fabs(value), separator));
    return text;
}

std::string NumberText(const SlotValue& slot, char separator) {
    return SlotText(slot, "0", [separator](double v) { return NumberText(v, separator); });
}

std::string FormatNumberGeneral(double value, Mask mask, char separator) {
    FourDecimals r = RoundFourDecimals(std::fabs(value));
    const bool zero = r.whole.empty() && r.decimals == "0000";
    std::string out = (value < 0.0 && !zero) ? "-" : "";
    if (mask == Mask::Fixed) {
        out.append(r.whole.empty() ? "0" : r.whole);
        out.push_back(separator);
        out.append(r.decimals);
    } else {
        out.append(r.whole);
        out.push_back(separator);
        const std::size_t last = r.decimals.find_last_not_of('0');
        if (last != std::string::npos) out.append(r.decimals.substr(0, last + 1));
    }
    return out;
}

bool ScaledFourDecimals(double magnitude, std::uint64_t& scaled) {
    // Also false for NaN, which fails every comparison.
    if (!(magnitude >= 0.0 && magnitude < 1e15)) return false;
    if (magnitude < kFixedExactFloor) {
        scaled = 0;
        return true;
    }
    // magnitude = m · 2^e exactly, m < 2^53; from 1e-5 up to 1e15 the
    // exponent e lies in −69 … −3, so m · 10^4 < 2^67 is held whole and the
    // shift drops the bits after the fourth decimal.
    const std::uint64_t bits = BitCast<std::uint64_t>(magnitude);
    const std::uint64_t m = (bits & ((std::uint64_t{1} << 52) - 1)) | (std::uint64_t{1} << 52);
    const int shift = 1075 - static_cast<int>(bits >> 52);
    __extension__ typedef unsigned __int128 Wide;
    const Wide product = static_cast<Wide>(m) * 10000u;
    const Wide whole = product >> shift;
    const Wide dropped = product - (whole << shift);
    // Ties away from zero: a dropped part of half a unit or more rounds up.
    const Wide half = static_cast<Wide>(1) << (shift - 1);
    scaled = static_cast<std::uint64_t>(whole) + (dropped >= half ? 1u : 0u);
    return true;
}

char* AppendFourDecimals(char* out, bool negative, std::uint64_t scaled, Mask mask,
                         char separator) {
    const std::uint64_t whole = scaled / 10000;
    unsigned decimals = static_cast<unsigned>(scaled % 10000);
    if (negative && scaled != 0) *out++ = '-';
    if (whole != 0 || mask == Mask::Fixed) out = std::to_chars(out, out + 20, whole).ptr;
    *out++ = separator;
    int digits = 4;
    if (mask == Mask::Compact) {
        if (decimals == 0) return out;
        while (decimals % 10 == 0) {
            decimals /= 10;
            --digits;
        }
    }
    for (int i = digits - 1; i >= 0; --i) {
        out[i] = static_cast<char>('0' + decimals % 10);
        decimals /= 10;
    }
    return out + digits;
}

std::string FormatNumber(double value, Mask mask, char separator) {
    std::uint64_t scaled = 0;
    if (!ScaledFourDecimals(std::fabs(value), scaled)) {
        return FormatNumberGeneral(value, mask, separator);
    }
    char buffer[kFourDecimalsCapacity];
    const char* end = AppendFourDecimals(buffer, value < 0.0, scaled, mask, separator);
    return std::string(buffer, static_cast<std::size_t>(end - buffer));
}

std::string PrintText(int value) {
    const long long wide = value;
    return SignPositioned(wide < 0, std::to_string(wide < 0 ? -wide : wide));
}

std::string PrintText(double value, char separator) {
    return SignPositioned(value < 0.0, DigitForm(std::fabs(value), separator));
}

std::string PrintText(const SlotValue& slot, char separator) {
    return SlotText(slot, " 0 ", [separator](double v) { return PrintText(v, separator); });
}

}  // namespace polyfit
