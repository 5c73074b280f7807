#pragma once

// What every text that reaches the user must be, whatever the file held.

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

// A promise the program keeps for every input: broken, the fuzzer stops
// there with the condition and its place.
#define REQUIRE(condition)                                                                        \
    do {                                                                                          \
        if (!(condition)) {                                                                       \
            std::fprintf(stderr, "broken promise: %s (%s:%d)\n", #condition, __FILE__, __LINE__); \
            std::abort();                                                                         \
        }                                                                                         \
    } while (0)

namespace polyfit::fuzz {

// Well-formed UTF-8: no stray continuation byte, no overlong form, no
// surrogate, nothing beyond U+10FFFF.
bool IsUtf8(std::string_view text);

// A number as the labels show it: an optional "-", digits with at most one
// separator, and an optional exponent "E+15" / "E-05". Never "inf" or "nan".
bool IsNumberText(std::string_view text, char separator);

// A number under a format mask: an optional "-", whole digits, the separator
// and up to four decimals; exactly four, after at least one whole digit, for
// the fixed mask "####0.0000".
bool IsMaskedText(std::string_view text, char separator, bool fixed);

// True when the text spells an infinity or a NaN the way a C library would
// ("inf", "nan", any case).
bool HasNonFiniteText(std::string_view text);

struct ReportShape {
    std::size_t lines = 0;         // CR LF line ends
    std::size_t firstLineEnd = 0;  // offset just past line 1's CR LF
    bool crlfOnly = true;          // no CR or LF outside a CR LF pair, and a final CR LF
};
ReportShape ShapeOf(std::string_view report);

}  // namespace polyfit::fuzz
