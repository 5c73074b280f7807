#include "numbers/number_text.h"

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

// Every case is written with a point; the same case must hold with a comma in
// each place where the point stands.
std::string WithSeparator(std::string text, char separator) {
    for (char& c : text) {
        if (c == '.') c = separator;
    }
    return text;
}

constexpr char kSeparators[] = {'.', ','};

struct TextCase {
    double value;
    const char* text;
};

TEST(NumberTextTest, plain_texts_of_reals_match_the_table_under_both_separators) {
    const TextCase cases[] = {
        {0.0, "0"},
        {2.5, "2.5"},
        {-0.25, "-0.25"},
        {-12.0, "-12"},
        {1.0 / 3.0, "0.333333333333333"},
        {2.0 / 3.0, "0.666666666666667"},
        {0.1 + 0.2, "0.3"},
        {3.0, "3"},
        {100.0, "100"},
        {0.25, "0.25"},
        // Negative zero has no sign.
        {-0.0, "0"},
        // A whole number of fifteen digits keeps all of them.
        {999999999999999.0, "999999999999999"},
        {123456789012345.0, "123456789012345"},
        // Exponent form from 1E+15 up and below 0.001.
        {1e15, "1E+15"},
        {1.5e-5, "1.5E-05"},
        {-2.5e-300, "-2.5E-300"},
        {1e100, "1E+100"},
        {0.001, "0.001"},
        {0.00099, "9.9E-04"},
        {-0.0012345, "-0.0012345"},
        // Rounding decides the form: this rounds up to 1E+15 and to 0.001.
        {999999999999999.9, "1E+15"},
        {0.000999999999999999999, "0.001"},
        {std::numeric_limits<double>::denorm_min(), "4.94065645841247E-324"},
        {std::numeric_limits<double>::max(), "1.79769313486232E+308"},
    };
    for (char separator : kSeparators) {
        for (const TextCase& c : cases) {
            EXPECT_EQ(NumberText(c.value, separator), WithSeparator(c.text, separator))
                << "value " << c.value << ", separator " << separator;
        }
    }
}

TEST(NumberTextTest, fifteenth_digit_ties_round_away_from_zero_on_the_exact_value) {
    const TextCase cases[] = {
        // Exactly representable halves of the last kept digit: a rounding to
        // even would give ...346 and 1E+15.
        {123456789012346.5, "123456789012347"},
        {-123456789012346.5, "-123456789012347"},
        {1000000000000005.0, "1.00000000000001E+15"},
        // The shortest text of this double, "0.1000000000000005", looks like a
        // tie that rounding to even would send down; the stored value lies
        // above it.
        {0.1000000000000005, "0.100000000000001"},
        // 0.3 + 2^-54 and similar: the sixteenth digit alone decides.
        {0.30000000000000004, "0.3"},
        {1.0000000000000049, "1"},
        {1.9999999999999996, "2"},
    };
    for (const TextCase& c : cases) EXPECT_EQ(NumberText(c.value, '.'), c.text) << c.value;
}

TEST(NumberTextTest, slot_texts_are_empty_zero_or_the_real) {
    for (char separator : kSeparators) {
        EXPECT_EQ(NumberText(SlotValue::Nothing(), separator), "");
        EXPECT_EQ(NumberText(SlotValue::IntegerZero(), separator), "0");
        EXPECT_EQ(NumberText(SlotValue::Real(0.0), separator), "0");
        EXPECT_EQ(NumberText(SlotValue::Real(-1.25), separator), WithSeparator("-1.25", separator));
    }
}

struct MaskCase {
    double value;
    const char* compact;  // "####.####"
    const char* fixed;    // "####0.0000"
};

TEST(FormatNumberTest, both_masks_match_the_table_under_both_separators) {
    const MaskCase cases[] = {
        {0.0, ".", "0.0000"},
        {0.5, ".5", "0.5000"},
        {1.25, "1.25", "1.2500"},
        {12.0, "12.", "12.0000"},
        {3.14159265, "3.1416", "3.1416"},
        {-1.23456, "-1.2346", "-1.2346"},
        {0.00004, ".", "0.0000"},
        {-2.5, "-2.5", "-2.5000"},
        // A whole part longer than the mask is written in full.
        {12345.678, "12345.678", "12345.6780"},
        {-123456.5, "-123456.5", "-123456.5000"},
        // A carry runs into the whole part and may lengthen it.
        {9.99995, "10.", "10.0000"},
        {-0.99996, "-1.", "-1.0000"},
        // Values that round to zero carry no sign, negative zero included.
        {-0.00004, ".", "0.0000"},
        {-0.0, ".", "0.0000"},
        {-1e-300, ".", "0.0000"},
        {1e-5, ".", "0.0000"},
        // Near the threshold of the exact path the fifth decimal still counts.
        {0.00005, ".0001", "0.0001"},
        {0.000049999, ".", "0.0000"},
        // From 1E+15 up the whole part is the fifteen-digit rounding.
        {1e15, "1000000000000000.", "1000000000000000.0000"},
        {1234567890123456.0, "1234567890123460.", "1234567890123460.0000"},
        {-1e20, "-100000000000000000000.", "-100000000000000000000.0000"},
        // Below 1E+15 every stored digit counts: this double is ….875.
        {999999999999999.9, "999999999999999.875", "999999999999999.8750"},
    };
    for (char separator : kSeparators) {
        for (const MaskCase& c : cases) {
            EXPECT_EQ(FormatNumber(c.value, Mask::Compact, separator),
                      WithSeparator(c.compact, separator))
                << c.value;
            EXPECT_EQ(FormatNumber(c.value, Mask::Fixed, separator),
                      WithSeparator(c.fixed, separator))
                << c.value;
        }
    }
}

TEST(FormatNumberTest, fourth_decimal_ties_round_away_from_zero_on_the_exact_value) {
    const MaskCase cases[] = {
        // 2^-5 and 2^-4 · 3 are exact ties; rounding to even would keep 0.0312.
        {0.03125, ".0313", "0.0313"},
        {-0.03125, "-.0313", "-0.0313"},
        {0.1875, ".1875", "0.1875"},
        // Decimal ties are not ties in binary: 1.00005 is stored a little
        // above, 2.00005 and 0.00015 a little below.
        {1.00005, "1.0001", "1.0001"},
        {2.00005, "2.", "2.0000"},
        {0.00015, ".0001", "0.0001"},
    };
    for (const MaskCase& c : cases) {
        EXPECT_EQ(FormatNumber(c.value, Mask::Compact, '.'), c.compact) << c.value;
        EXPECT_EQ(FormatNumber(c.value, Mask::Fixed, '.'), c.fixed) << c.value;
    }
}

// Values where a fast four-decimal rounding is most likely to go wrong: the
// exact binary ties (odd multiples of 1/32) at every magnitude, one ulp either
// side of them, either side of the decimal half-units that binary cannot hold,
// around the carries into the whole part, at the ends of the fast path's range
// (1e-5, 5e-5, 1E+15) and beyond it, and random bit patterns from 1e-6 to
// 1e16; each also negated.
std::vector<double> HardFourDecimalValues() {
    std::vector<double> bases = {0.0,
                                 1e-5,
                                 5e-5,
                                 0.00015,
                                 0.99995,
                                 9.99995,
                                 9999.99995,
                                 99999999999.99995,
                                 999999999999999.9,
                                 1e15,
                                 4e15,
                                 1e20,
                                 std::numeric_limits<double>::denorm_min(),
                                 std::numeric_limits<double>::max()};
    // Odd multiples of 2^-5 are exact ties at the fourth decimal, up to 2^48.
    for (double scale = 1.0; scale < 1e15; scale *= 7.0) {
        for (int odd = 1; odd < 64; odd += 2) bases.push_back(std::floor(scale) + odd / 32.0);
    }
    for (int k = 1; k < 10000; k += 37) {
        bases.push_back(k * 1e-4 + 5e-5);
        bases.push_back(123456.0 + k * 1e-4 + 5e-5);
    }
    std::mt19937_64 random(1953);
    const std::uint64_t low = std::bit_cast<std::uint64_t>(1e-6);
    const std::uint64_t high = std::bit_cast<std::uint64_t>(1e16);
    std::uniform_int_distribution<std::uint64_t> bits(low, high);
    for (int i = 0; i < 20000; ++i) bases.push_back(std::bit_cast<double>(bits(random)));

    std::vector<double> values;
    const double inf = std::numeric_limits<double>::infinity();
    for (double v : bases) {
        for (double w : {v, std::nextafter(v, inf), std::nextafter(v, -inf)}) {
            values.push_back(w);
            values.push_back(-w);
        }
    }
    return values;
}

TEST(FormatNumberTest, the_fast_way_writes_what_the_general_way_writes) {
    const std::vector<double> values = HardFourDecimalValues();
    for (char separator : kSeparators) {
        for (Mask mask : {Mask::Compact, Mask::Fixed}) {
            for (double v : values) {
                ASSERT_EQ(FormatNumber(v, mask, separator), FormatNumberGeneral(v, mask, separator))
                    << std::hexfloat << v;
            }
        }
    }
}

TEST(FormatNumberTest, the_fast_way_covers_every_finite_magnitude_below_1e15_only) {
    std::uint64_t scaled = 99;
    EXPECT_TRUE(ScaledFourDecimals(0.0, scaled));
    EXPECT_EQ(scaled, 0u);
    EXPECT_TRUE(ScaledFourDecimals(0.03125, scaled));
    EXPECT_EQ(scaled, 313u);
    EXPECT_TRUE(ScaledFourDecimals(std::nextafter(1e15, 0.0), scaled));
    EXPECT_EQ(scaled, 9999999999999998750u);
    EXPECT_FALSE(ScaledFourDecimals(1e15, scaled));
    EXPECT_FALSE(ScaledFourDecimals(std::numeric_limits<double>::infinity(), scaled));
    EXPECT_FALSE(ScaledFourDecimals(std::nan(""), scaled));
}

struct PrintCase {
    double value;
    const char* text;
};

TEST(PrintTextTest, reals_carry_a_sign_position_and_a_trailing_space) {
    const PrintCase cases[] = {
        {2.5, " 2.5 "}, {-12.75, "-12.75 "}, {3.0, " 3 "},
        {0.0, " 0 "},   {0.25, " 0.25 "},    {-0.25, "-0.25 "},
        {-0.0, " 0 "},  {1e15, " 1E+15 "},   {-1.5e-5, "-1.5E-05 "},
    };
    for (char separator : kSeparators) {
        for (const PrintCase& c : cases) {
            EXPECT_EQ(PrintText(c.value, separator), WithSeparator(c.text, separator)) << c.value;
        }
    }
}

TEST(PrintTextTest, a_label_and_a_print_line_differ_only_by_sign_position_and_trailing_space) {
    const struct {
        double value;
        const char *label, *print, *negative;
    } cases[] = {
        {2.5, "2,5", " 2,5 ", "-2,5 "},
        {1.0 / 3.0, "0,333333333333333", " 0,333333333333333 ", "-0,333333333333333 "},
        {12345.0, "12345", " 12345 ", "-12345 "},
        {1e20, "1E+20", " 1E+20 ", "-1E+20 "},
        {7e-7, "7E-07", " 7E-07 ", "-7E-07 "},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(NumberText(c.value, ','), c.label);
        EXPECT_EQ(PrintText(c.value, ','), c.print);
        EXPECT_EQ(PrintText(-c.value, ','), c.negative);
    }
}

TEST(PrintTextTest, integers_carry_a_sign_position_and_a_trailing_space) {
    EXPECT_EQ(PrintText(1), " 1 ");
    EXPECT_EQ(PrintText(15), " 15 ");
    EXPECT_EQ(PrintText(-3), "-3 ");
    EXPECT_EQ(PrintText(0), " 0 ");
    EXPECT_EQ(PrintText(32766), " 32766 ");
    EXPECT_EQ(PrintText(std::numeric_limits<int>::min()), "-2147483648 ");
}

TEST(PrintTextTest, slots_print_nothing_zero_or_the_real) {
    EXPECT_EQ(PrintText(SlotValue::Nothing(), '.'), "");
    EXPECT_EQ(PrintText(SlotValue::IntegerZero(), '.'), " 0 ");
    EXPECT_EQ(PrintText(SlotValue::Real(0.0), '.'), " 0 ");
    EXPECT_EQ(PrintText(SlotValue::Real(1.25), ','), " 1,25 ");
}

TEST(NumberTextTest, non_finite_values_still_get_a_text) {
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(NumberText(inf, '.'), "Inf");
    EXPECT_EQ(NumberText(-inf, '.'), "-Inf");
    EXPECT_EQ(NumberText(std::nan(""), '.'), "NaN");
    EXPECT_EQ(FormatNumber(-inf, Mask::Fixed, '.'), "-Inf.0000");
}

}  // namespace
}  // namespace polyfit
