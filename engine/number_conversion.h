#pragma once

// Conversions between doubles and their decimal texts, with the meaning of
// the standard's from_chars, to_chars and bit_cast. The C++ library of the
// WebAssembly build has none of these for doubles; there the functions in
// `fallback` stand in, built on the C library's correctly rounded strtod and
// exact printf. Both builds compile the fallbacks, so that the native tests
// compare them with the standard's own.

#include <charconv>
#include <cstring>
#include <type_traits>
#if __has_include(<version>)
#include <version>
#endif

namespace polyfit {

namespace fallback {

// from_chars(first, last, value, chars_format::general).
std::from_chars_result ReadDouble(const char* first, const char* last, double& value);
// to_chars(first, last, value, format, precision), for scientific and fixed.
std::to_chars_result WriteDouble(char* first, char* last, double value, std::chars_format format,
                                 int precision);
// to_chars(first, last, value): the shortest text that reads back as value.
std::to_chars_result WriteDouble(char* first, char* last, double value);
// to_chars(first, last, value, format): the same in the scientific or the
// fixed form; the general form is not offered (invalid_argument).
std::to_chars_result WriteDouble(char* first, char* last, double value, std::chars_format format);

}  // namespace fallback

#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
inline std::from_chars_result ReadDouble(const char* first, const char* last, double& value) {
    return std::from_chars(first, last, value, std::chars_format::general);
}
inline std::to_chars_result WriteDouble(char* first, char* last, double value,
                                        std::chars_format format, int precision) {
    return std::to_chars(first, last, value, format, precision);
}
inline std::to_chars_result WriteDouble(char* first, char* last, double value) {
    return std::to_chars(first, last, value);
}
inline std::to_chars_result WriteDouble(char* first, char* last, double value,
                                        std::chars_format format) {
    return std::to_chars(first, last, value, format);
}
#else
using fallback::ReadDouble;
using fallback::WriteDouble;
#endif

// std::bit_cast, which the WebAssembly build's library lacks.
template <typename To, typename From>
    requires(sizeof(To) == sizeof(From) && std::is_trivially_copyable_v<To> &&
             std::is_trivially_copyable_v<From>)
To BitCast(const From& from) {
    To to;
    std::memcpy(&to, &from, sizeof to);
    return to;
}

}  // namespace polyfit
