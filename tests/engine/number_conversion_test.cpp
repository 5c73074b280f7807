// The stand-ins for from_chars, to_chars and bit_cast that the WebAssembly
// build uses, against the standard library's own on this build: the same
// characters read, the same error, the same bits, the same text.

#include "engine/number_conversion.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace polyfit {
namespace {

// Handpicked texts and values, and random ones from fixed seeds, go through both the fallback
// functions and the standard library, whose answer is taken as the right one. The ExpectSame
// helpers compare where reading or writing stopped, the error code and the result. Doubles are
// compared as the sixteen hexadecimal digits of their bits, which tells -0.0 from 0.0 and makes a
// mismatch of one last bit visible in the failure text. Only the test of the short buffer states
// its expected outcome directly.
std::string Bits(double v) {
    char buffer[24];
    std::snprintf(buffer, sizeof buffer, "%016llx",
                  static_cast<unsigned long long>(std::bit_cast<std::uint64_t>(v)));
    return buffer;
}

void ExpectSameReading(const std::string& text) {
    const char* first = text.data();
    const char* last = first + text.size();
    // Both start from the same unlikely value. Where from_chars recognises no number it leaves its
    // argument alone, so a fallback that stores a 0 in that case is caught by the comparison of
    // bits.
    double expected = -7.25, got = -7.25;
    const auto e = std::from_chars(first, last, expected, std::chars_format::general);
    const auto g = fallback::ReadDouble(first, last, got);
    // Offsets are compared so that a failure prints two small numbers. For "12,5" both must read
    // 12 and stop at offset 2.
    EXPECT_EQ(g.ptr - first, e.ptr - first) << "[" << text << "]";
    EXPECT_EQ(g.ec, e.ec) << "[" << text << "]";
    // The payload bits of a NaN are left out of the comparison; only being a NaN and the sign have
    // to agree.
    if (std::isnan(expected)) {
        EXPECT_TRUE(std::isnan(got)) << "[" << text << "]";
        EXPECT_EQ(std::signbit(got), std::signbit(expected)) << "[" << text << "]";
    } else {
        EXPECT_EQ(Bits(got), Bits(expected)) << "[" << text << "]";
    }
}

TEST(NumberConversionTest, reads_what_from_chars_reads_up_to_the_same_character) {
    // Many of these stop early or fail: "1e+" is read as 1 up to offset 1, because its exponent
    // has no digits, and "+1" and " 1" are refused. Others sit on a rounding edge:
    // 9007199254740993 lies halfway between two doubles and goes to the even one, ...992, while
    // the same number with a tiny fraction added must go up to ...994.
    const std::vector<std::string> texts = {
        "0", "-0", "1", "1.", ".5", "-.5", ".", "-", "", "+1", " 1", "1e", "1e+", "1e-", "1e5x",
        "1E5", "1e+05", "1.5e-3,", "12,5", "0x1p3", "inf", "-inf", "Infinity", "infinit", "nan",
        "-nan", "nan(123)", "nan(", "NaN(abc_1)", "1e-400", "-1e-400", "1e400", "-1e400",
        "4.9e-324", "2.4703282292062327e-324", "2.4703282292062328e-324", "2.2250738585072011e-308",
        "2.2250738585072014e-308", "1.7976931348623157e308", "1.7976931348623159e308",
        "179769313486231580793728971405301e276", "0.000000000000000000000000000001e30",
        "1e99999999999999999999", "1e-99999999999999999999", "0e99999999999999999999",
        "9007199254740993", "9007199254740993.0000000000000000001", "3.14159 26",
        std::string(800, '7') + "e-790", "0." + std::string(400, '0') + "123e400",
        "123456789012345678901234567890", "0.1", "0.2", "0.30000000000000004", "999, 0",
        // Either side of the 19 digits and the powers of ten that integers
        // take exactly; ties between two doubles.
        "1234567890123456789", "12345678901234567890", "1234567890123456789e-19",
        "9999999999999999999e19", "9999999999999999999e-19", "1e19", "1e-19", "1e20", "1e-20",
        "0.00000000000000000001", "9007199254740993e-19", "4503599627370497.5",
        "0.50000000000000011102230246251565404236316680908203125",
        "1.0000000000000002220446049250313080847263336181640625", "-0.0e5", "000000.0000",
        "-0.000123", "0012.5000",
    };
    for (const std::string& text : texts) ExpectSameReading(text);
}

TEST(NumberConversionTest, reads_every_printed_form_of_random_doubles_to_the_same_bits) {
    std::mt19937_64 random(20261224);
    char buffer[64];
    for (int i = 0; i < 20000; ++i) {
        // Random bits spread the values over all exponents, subnormals included. A pattern with
        // all exponent bits set is an infinity or a NaN and is skipped.
        const double v = std::bit_cast<double>(random());
        if (!std::isfinite(v)) continue;
        for (const char* format : {"%.17g", "%.3e", "%.25e", "%.20f"}) {
            // The text need not stand for v itself: "%.3e" rounds it, and "%.20f" of a huge value
            // is cut to the 63 characters that fit. That does no harm, since both readers get the
            // same text and are compared with each other.
            std::snprintf(buffer, sizeof buffer, format, v);
            ExpectSameReading(buffer);
        }
    }
    std::uniform_real_distribution<double> observation(-1000.0, 1000.0);
    for (int i = 0; i < 20000; ++i) {
        std::snprintf(buffer, sizeof buffer, "%.6f", observation(random));
        ExpectSameReading(buffer);
    }
}

void ExpectSameText(double v, std::chars_format format, int precision) {
    // Room for the longest request below: 770 decimals in scientific form, plus sign, first digit,
    // point and exponent, come to fewer than 800 characters.
    std::vector<char> expected(1200), got(1200);
    const auto e = std::to_chars(expected.data(), expected.data() + expected.size(), v, format,
                                 precision);
    const auto g =
        fallback::WriteDouble(got.data(), got.data() + got.size(), v, format, precision);
    ASSERT_EQ(g.ec, e.ec) << Bits(v);
    // Neither function writes a closing NUL, so the text is taken from the start of the buffer to
    // the returned pointer.
    EXPECT_EQ(std::string(got.data(), g.ptr), std::string(expected.data(), e.ptr)) << Bits(v);
}

void ExpectSameShortest(double v) {
    char expected[400], got[400];
    // Without a format to_chars chooses the shorter of the fixed and scientific forms. The loop
    // below then asks for each by name, so the form not chosen is compared too. The longest texts
    // are fixed ones: 5e-324 takes 326 characters, which fits in 400.
    const auto e = std::to_chars(expected, expected + sizeof expected, v);
    const auto g = fallback::WriteDouble(got, got + sizeof got, v);
    ASSERT_EQ(g.ec, e.ec) << Bits(v);
    EXPECT_EQ(std::string(got, g.ptr), std::string(expected, e.ptr)) << Bits(v);
    for (std::chars_format format : {std::chars_format::scientific, std::chars_format::fixed}) {
        const auto ef = std::to_chars(expected, expected + sizeof expected, v, format);
        const auto gf = fallback::WriteDouble(got, got + sizeof got, v, format);
        ASSERT_EQ(gf.ec, ef.ec) << Bits(v);
        EXPECT_EQ(std::string(got, gf.ptr), std::string(expected, ef.ptr)) << Bits(v);
    }
}

TEST(NumberConversionTest, writes_the_exact_expansions_the_report_asks_for) {
    std::mt19937_64 random(7);
    std::vector<double> values = {0.0, -0.0, 1.0, 0.5, 1e-5, 9.99995e-5, 123456.78905, 1e15,
                                  5e-324, std::numeric_limits<double>::max(), 0.1, 2.5};
    for (int i = 0; i < 3000; ++i) {
        const double v = std::bit_cast<double>(random());
        if (std::isfinite(v)) values.push_back(v);
    }
    for (double v : values) {
        // No double has more than 767 significant digits, so 770 decimals show the whole expansion
        // without rounding. The short precisions do round: 9.99995e-5 with 3 decimals carries all
        // the way up to 1.000e-04.
        ExpectSameText(v, std::chars_format::scientific, 770);
        ExpectSameText(v, std::chars_format::scientific, 3);
        if (std::fabs(v) < 1e15) ExpectSameText(v, std::chars_format::fixed, 70);
        ExpectSameText(v, std::chars_format::fixed, 2);
    }
}

TEST(NumberConversionTest, a_text_too_long_for_the_buffer_is_refused_as_to_chars_refuses_it) {
    char buffer[4];
    // 123.46 needs six characters and the buffer has four. Besides the error, the returned pointer
    // must be the end of the buffer, as to_chars promises.
    const auto g = fallback::WriteDouble(buffer, buffer + sizeof buffer, 123.456,
                                         std::chars_format::fixed, 2);
    EXPECT_EQ(g.ec, std::errc::value_too_large);
    EXPECT_EQ(g.ptr, buffer + sizeof buffer);
    const auto s = fallback::WriteDouble(buffer, buffer + sizeof buffer, 123.456);
    EXPECT_EQ(s.ec, std::errc::value_too_large);
}

TEST(NumberConversionTest, writes_the_shortest_text_that_reads_back) {
    std::vector<double> values = {0.0, -0.0, 1.0, -1.0, 0.1, 1e21, 1e22, 1e23, 123456789012345680000.0,
                                  5e-324, 1.7976931348623157e308, 100.0, 1234.5, 0.001, 1e-7,
                                  std::numeric_limits<double>::infinity(),
                                  -std::numeric_limits<double>::infinity(), 9007199254740993.0};
    // Every power of two: the gap below is half the gap above.
    for (int e = -1074; e <= 1023; ++e) values.push_back(std::ldexp(1.0, e));
    // The picture's coordinates: hundredths of a unit.
    for (int i = -200000; i <= 200000; i += 17) values.push_back(std::round(i * 1.37) / 100.0);
    std::mt19937_64 random(1);
    for (int i = 0; i < 20000; ++i) {
        const double v = std::bit_cast<double>(random());
        // Infinities stay in, unlike in the tests above, because their text is compared as well.
        if (!std::isnan(v)) values.push_back(v);
    }
    for (double v : values) ExpectSameShortest(v);
}

TEST(NumberConversionTest, bit_cast_keeps_the_bits) {
    for (double v : {0.0, -0.0, 1.0, 5e-324, -1.5e300}) {
        EXPECT_EQ(BitCast<std::uint64_t>(v), std::bit_cast<std::uint64_t>(v));
        // Compared through Bits, because == would accept 0.0 in place of -0.0.
        EXPECT_EQ(Bits(BitCast<double>(BitCast<std::uint64_t>(v))), Bits(v));
    }
}

}  // namespace
}  // namespace polyfit
