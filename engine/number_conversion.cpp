#include "engine/number_conversion.h"

#include <locale.h>

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <system_error>

namespace polyfit::fallback {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Whether [first, last) starts with `word`, in either case.
bool StartsWithWord(const char* first, const char* last, const char* word) {
    for (; *word != '\0'; ++word, ++first) {
        if (first == last || Lower(*first) != *word) return false;
    }
    return true;
}

// The C locale for the length of a scope: printf and strtod would otherwise
// follow the numeric category that the windows set.
class PlainLocale {
  public:
    PlainLocale() : previous_(plain() != static_cast<locale_t>(0) ? uselocale(plain()) : nullptr) {}
    ~PlainLocale() {
        if (previous_ != nullptr) uselocale(previous_);
    }
    PlainLocale(const PlainLocale&) = delete;
    PlainLocale& operator=(const PlainLocale&) = delete;

  private:
    static locale_t plain() {
        static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
        return c;
    }
    locale_t previous_;
};

// The words from_chars knows besides numbers: inf, infinity, nan, nan(chars).
const char* ReadWord(const char* first, const char* last, double& value, bool negative) {
    if (StartsWithWord(first, last, "inf")) {
        value = negative ? -HUGE_VAL : HUGE_VAL;
        return StartsWithWord(first, last, "infinity") ? first + 8 : first + 3;
    }
    if (StartsWithWord(first, last, "nan")) {
        const char* end = first + 3;
        if (end != last && *end == '(') {
            const char* p = end + 1;
            while (p != last && (IsDigit(*p) || (Lower(*p) >= 'a' && Lower(*p) <= 'z') || *p == '_'))
                ++p;
            if (p != last && *p == ')') end = p + 1;
        }
        value = negative ? -std::nan("") : std::nan("");
        return end;
    }
    return nullptr;
}

}  // namespace

namespace {

// The number m · 10^e10 rounded to the nearest double, ties to even, when
// m < 10^19 and |e10| ≤ 19, from exact integer arithmetic: nearly every
// observation is such a number, and the C library's strtod, exact for any
// text, takes many times longer on WebAssembly.
double Scaled(std::uint64_t m, int e10) {
    __extension__ typedef unsigned __int128 Wide;
    Wide power = 1;
    for (int i = 0; i < (e10 < 0 ? -e10 : e10); ++i) power *= 10;
    // The conversion of a wide integer rounds to nearest, ties to even.
    if (e10 >= 0) return static_cast<double>(static_cast<Wide>(m) * power);
    // m / 10^k: the dividend shifted until its top bit is the wide one's, so
    // that the quotient has more than 60 bits; a remainder sets the lowest,
    // which then stands for everything below it when the quotient is rounded.
    int shift = 64;
    for (std::uint64_t top = m; (top & (std::uint64_t{1} << 63)) == 0; top <<= 1) ++shift;
    const Wide dividend = static_cast<Wide>(m) << shift;
    Wide quotient = dividend / power;
    if (dividend % power != 0) quotient |= 1;
    return std::ldexp(static_cast<double>(quotient), -shift);
}

}  // namespace

std::from_chars_result ReadDouble(const char* first, const char* last, double& value) {
    const char* p = first;
    const bool negative = p != last && *p == '-';
    if (negative) ++p;
    if (const char* end = ReadWord(p, last, value, negative)) return {end, std::errc()};

    const char* const digitsStart = p;
    // The significant digits while there are at most 19 of them, and the
    // power of ten the point and the dropped digits stand for.
    std::uint64_t m = 0;
    int significant = 0;
    long long shift = 0;
    bool anyDigit = false;
    bool nonZero = false;
    const auto take = [&](char c) {
        anyDigit = true;
        if (c != '0') nonZero = true;
        if (!nonZero) return;
        if (significant < 19) {
            m = m * 10 + static_cast<std::uint64_t>(c - '0');
        } else {
            ++shift;
        }
        ++significant;
    };
    for (; p != last && IsDigit(*p); ++p) take(*p);
    if (p != last && *p == '.') {
        ++p;
        for (; p != last && IsDigit(*p); ++p) {
            take(*p);
            --shift;
        }
    }
    if (!anyDigit) return {first, std::errc::invalid_argument};
    const char* const digitsEnd = p;
    // An exponent counts only with at least one digit: "1e" is the number 1.
    long long exponent = 0;
    if (p != last && (*p == 'e' || *p == 'E')) {
        const char* q = p + 1;
        bool minus = false;
        if (q != last && (*q == '+' || *q == '-')) minus = *q++ == '-';
        if (q != last && IsDigit(*q)) {
            for (; q != last && IsDigit(*q); ++q) {
                // Far beyond any double either way; the digits can only
                // move it a few thousand places back.
                if (exponent < 1'000'000'000) exponent = exponent * 10 + (*q - '0');
            }
            if (minus) exponent = -exponent;
            p = q;
        }
    }
    if (!nonZero) {
        value = negative ? -0.0 : 0.0;
        return {p, std::errc()};
    }
    const long long e10 = shift + exponent;
    if (significant <= 19 && e10 >= -19 && e10 <= 19) {
        const double magnitude = Scaled(m, static_cast<int>(e10));
        value = negative ? -magnitude : magnitude;
        return {p, std::errc()};
    }

    // The digits without their point, and the power of ten that point stood
    // for: strtod then reads a text that no locale can read otherwise.
    std::string text = negative ? "-" : "";
    long long point = 0;
    bool fraction = false;
    for (const char* d = digitsStart; d != digitsEnd; ++d) {
        if (*d == '.') {
            fraction = true;
        } else {
            text.push_back(*d);
            if (fraction) --point;
        }
    }
    text.push_back('e');
    text.append(std::to_string(point + exponent));

    double result = 0.0;
    {
        const PlainLocale plain;
        result = std::strtod(text.c_str(), nullptr);
    }
    // As from_chars: a number no double holds leaves the value as it was.
    if (std::isinf(result) || result == 0.0) return {p, std::errc::result_out_of_range};
    value = result;
    return {p, std::errc()};
}

namespace {

// printf's text into [first, last), or value_too_large when it does not fit.
std::to_chars_result Printed(char* first, char* last, const char* format, int precision,
                             double value) {
    // The longest fixed text of a double has 309 whole digits.
    std::string text(static_cast<std::size_t>(precision) + 400, '\0');
    int length = 0;
    {
        const PlainLocale plain;
        length = std::snprintf(text.data(), text.size(), format, precision, value);
    }
    if (length < 0 || length > last - first) return {last, std::errc::value_too_large};
    std::memcpy(first, text.data(), static_cast<std::size_t>(length));
    return {first + length, std::errc()};
}

std::to_chars_result Copied(char* first, char* last, const std::string& text) {
    if (static_cast<std::ptrdiff_t>(text.size()) > last - first) {
        return {last, std::errc::value_too_large};
    }
    std::memcpy(first, text.data(), text.size());
    return {first + text.size(), std::errc()};
}

double ReadBack(const std::string& text) {
    const PlainLocale plain;
    return std::strtod(text.c_str(), nullptr);
}

// The significant digits and the decimal exponent of a positive finite
// value's shortest text: value ≈ 0.d1d2…dn × 10^(exponent + 1).
struct Shortest {
    std::string digits;
    int exponent = 0;
};

// d1.d2…dn × 10^exponent as printf's %e writes it.
std::string Scientific(const Shortest& s) {
    std::string text(1, s.digits[0]);
    if (s.digits.size() > 1) text.append(".").append(s.digits.substr(1));
    char exponent[16];
    std::snprintf(exponent, sizeof exponent, "e%c%02d", s.exponent < 0 ? '-' : '+',
                  std::abs(s.exponent));
    return text + exponent;
}

Shortest ShortestDigits(double magnitude) {
    const PlainLocale plain;
    char buffer[64];
    for (int precision = 0; precision < 17; ++precision) {
        std::snprintf(buffer, sizeof buffer, "%.*e", precision, magnitude);
        const std::string text(buffer);
        const std::size_t e = text.find('e');
        Shortest s;
        s.digits = text.substr(0, 1) + (e > 2 ? text.substr(2, e - 2) : "");
        s.exponent = std::atoi(text.c_str() + e + 1);
        if (ReadBack(text) == magnitude) return s;
        // Just above a power of two the gap below is half the gap above:
        // the nearest text of these digits can fall outside below while the
        // next one up still reads back.
        if (ReadBack(text) < magnitude) {
            Shortest up = s;
            std::size_t i = up.digits.size();
            while (i > 0 && up.digits[i - 1] == '9') up.digits[--i] = '0';
            if (i == 0) {
                up.digits.insert(up.digits.begin(), '1');
                up.digits.pop_back();
                ++up.exponent;
            } else {
                ++up.digits[i - 1];
            }
            if (ReadBack(Scientific(up)) == magnitude) return up;
        }
    }
    std::snprintf(buffer, sizeof buffer, "%.16e", magnitude);
    const std::string text(buffer);
    const std::size_t e = text.find('e');
    return {text.substr(0, 1) + text.substr(2, e - 2), std::atoi(text.c_str() + e + 1)};
}

}  // namespace

std::to_chars_result WriteDouble(char* first, char* last, double value, std::chars_format format,
                                 int precision) {
    return Printed(first, last, format == std::chars_format::fixed ? "%.*f" : "%.*e", precision,
                   value);
}

namespace {

// The shortest text in printf's %e or %f form, or in whichever of the two is
// shorter (a tie going to %f), as the plain to_chars writes it.
enum class Form { Scientific, Fixed, Shorter };

std::to_chars_result WriteShortest(char* first, char* last, double value, Form form) {
    if (std::isnan(value)) return Copied(first, last, std::signbit(value) ? "-nan" : "nan");
    if (std::isinf(value)) return Copied(first, last, value < 0 ? "-inf" : "inf");
    const std::string sign = std::signbit(value) ? "-" : "";
    if (value == 0.0) {
        return Copied(first, last, sign + (form == Form::Scientific ? "0e+00" : "0"));
    }
    Shortest s = ShortestDigits(std::fabs(value));
    while (s.digits.size() > 1 && s.digits.back() == '0') s.digits.pop_back();
    if (form == Form::Scientific) return Copied(first, last, sign + Scientific(s));

    const int n = static_cast<int>(s.digits.size());
    const int e = s.exponent;
    const std::string scientific = Scientific(s);
    // The fixed text of the same digits; a tie goes to it.
    std::string fixed;
    if (e < 0) {
        fixed = "0." + std::string(static_cast<std::size_t>(-e - 1), '0') + s.digits;
    } else if (n > e + 1) {
        fixed = s.digits.substr(0, static_cast<std::size_t>(e + 1)) + "." +
                s.digits.substr(static_cast<std::size_t>(e + 1));
    } else {
        fixed = s.digits + std::string(static_cast<std::size_t>(e + 1 - n), '0');
    }
    if (form == Form::Shorter && fixed.size() > scientific.size()) {
        return Copied(first, last, sign + scientific);
    }
    // A whole number is written with its exact digits, which lie nearer
    // than the zeros after the shortest ones and are as many.
    if (n <= e + 1) return Printed(first, last, "%.*f", 0, value);
    return Copied(first, last, sign + fixed);
}

}  // namespace

std::to_chars_result WriteDouble(char* first, char* last, double value) {
    return WriteShortest(first, last, value, Form::Shorter);
}

std::to_chars_result WriteDouble(char* first, char* last, double value, std::chars_format format) {
    if (format == std::chars_format::scientific) {
        return WriteShortest(first, last, value, Form::Scientific);
    }
    if (format == std::chars_format::fixed) return WriteShortest(first, last, value, Form::Fixed);
    // The general form's own rules are not needed anywhere.
    return {first, std::errc::invalid_argument};
}

}  // namespace polyfit::fallback
