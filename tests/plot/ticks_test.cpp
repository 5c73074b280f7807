// The tick choice and its labels over ranges a fit can give: the usual, the
// tiny, the huge, the far-from-zero, a single value and ranges across zero.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "plot/number_labels.h"
#include "plot/ticks.h"

namespace polyfit::plot {
namespace {

// These tests hand ChooseTicks a range, a limit on intervals and a decimal separator, and compare
// the labels it returns, joined by spaces into one string, with the expected text. The
// table-driven cases also check that the axis covers the range and that its step is a round one.
// Two further tests cover an axis that keeps the given ends, and ranges for which no tick can be
// drawn. The last one checks the number texts by themselves, without an axis.
std::string Joined(const std::vector<std::string>& labels) {
    std::string text;
    for (const std::string& l : labels) text += (text.empty() ? "" : " ") + l;
    return text;
}

// A label is read together with the annotation: in nano_scale "1,5" with "×10⁻⁹" means 1.5e-9, and
// in far_from_zero "0,2" with "+1000000" means 1000000.2.
struct TickCase {
    const char* name;
    double lo, hi;
    int intervals;
    char separator;
    const char* labels;
    const char* annotation;
};

// Every step is 1, 2 or 5 × 10^k, the axis covers the data, and the labels
// are the round values themselves: no "0.30000000000000004".
const TickCase kTickCases[] = {
    {"unit_range", 0, 1, 5, '.', "0.0 0.2 0.4 0.6 0.8 1.0", ""},
    {"unit_range_in_tenths", 0, 1, 10, ',', "0,0 0,1 0,2 0,3 0,4 0,5 0,6 0,7 0,8 0,9 1,0", ""},
    {"thousandths", 0.001, 0.0013, 5, ',', "0,0010 0,0011 0,0012 0,0013", ""},
    {"across_zero", -5, 5, 5, '.', "−5 0 5", ""},
    {"across_zero_finer", -5, 5, 10, '.', "−5 −4 −3 −2 −1 0 1 2 3 4 5", ""},
    {"negative_only", -0.7, -0.2, 5, ',', "−0,7 −0,6 −0,5 −0,4 −0,3 −0,2", ""},
    {"mixed_uneven", -123.4, 5678, 6, '.', "−2000 0 2000 4000 6000", ""},
    {"tenths_to_thirds", 0.1, 0.3, 4, '.', "0.10 0.15 0.20 0.25 0.30", ""},
    {"far_from_zero", 1e6, 1e6 + 1, 5, ',', "0,0 0,2 0,4 0,6 0,8 1,0", "+1000000"},
    {"far_below_zero", -1e6 - 1, -1e6, 5, '.', "−1.0 −0.8 −0.6 −0.4 −0.2 0.0", "−1000000"},
    // Ends on either side of a round value: the offset is taken from the end
    // nearer zero.
    {"far_below_zero_between_round_values", -1e6 - 1.5, -1e6 - 0.8, 5, '.',
     "−1.6 −1.4 −1.2 −1.0 −0.8", "−1000000"},
    {"far_from_zero_between_round_values", 1e6 + 0.8, 1e6 + 1.5, 5, '.',
     "0.8 1.0 1.2 1.4 1.6", "+1000000"},
    {"nano_scale", 1e-9, 3e-9, 5, ',', "1,0 1,5 2,0 2,5 3,0", "×10⁻⁹"},
    {"nano_from_zero", 0, 2.5e-9, 5, '.', "0.0 0.5 1.0 1.5 2.0 2.5", "×10⁻⁹"},
    {"tens_of_millions", 0, 3e7, 6, ',', "0,0 0,5 1,0 1,5 2,0 2,5 3,0", "×10⁷"},
    {"one_value", 3, 3, 5, ',', "2,8 2,9 3,0 3,1 3,2", ""},
    {"every_value_zero", 0, 0, 5, '.', "−1.0 −0.5 0.0 0.5 1.0", ""},
    {"one_large_value", 1e6, 1e6, 4, '.', "0.95 1.00 1.05", "×10⁶"},
};

class TickTable : public ::testing::TestWithParam<TickCase> {};

TEST_P(TickTable, labels_are_round_values_covering_the_data) {
    const TickCase& c = GetParam();
    const AxisTicks axis = ChooseTicks(c.lo, c.hi, c.intervals, c.separator);
    EXPECT_EQ(Joined(axis.labels), c.labels);
    EXPECT_EQ(axis.annotation, c.annotation);
    ASSERT_EQ(axis.values.size(), axis.labels.size());
    EXPECT_LE(axis.lo, c.lo);
    EXPECT_GE(axis.hi, c.hi);
    // n intervals have n + 1 ticks, and fewer are allowed. For −5 to 5 with at most 5 intervals,
    // step 2 would need −6 to 6, which is 6 intervals, so the step is 5 and three ticks remain.
    EXPECT_LE(axis.values.size(), static_cast<std::size_t>(c.intervals) + 1);
    for (std::size_t i = 0; i < axis.values.size(); ++i) {
        EXPECT_GE(axis.values[i], axis.lo);
        EXPECT_LE(axis.values[i], axis.hi);
        if (i > 0) {
            EXPECT_LT(axis.values[i - 1], axis.values[i]);
            // Equal steps of 1, 2 or 5 × 10^k.
            const double step = axis.values[1] - axis.values[0];
            // Dividing by the power of ten at or below the step leaves its leading factor: 0.05
            // has the logarithm −1.3, floored to −2, and 0.05 / 0.01 = 5. The tolerance absorbs
            // the rounding of the subtraction, which matters near 1000000, where neighbouring
            // doubles lie about 1e-10 apart.
            const double mantissa = step / std::pow(10.0, std::floor(std::log10(step)));
            EXPECT_TRUE(std::fabs(mantissa - 1) < 1e-6 || std::fabs(mantissa - 2) < 1e-6 ||
                        std::fabs(mantissa - 5) < 1e-6)
                << step;
        }
    }
}

// The row's name becomes part of the test's name, so it must be unique and hold just letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Ranges, TickTable, ::testing::ValuesIn(kTickCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Ticks, axis_may_end_where_the_data_do_with_ticks_inside) {
    struct Case {
        double lo, hi;
        int intervals;
        const char* labels;
    };
    // With the ends fixed, the ticks are the multiples of the step that fall inside: 0.95 to 1.37
    // in steps of 0.1 starts at 1.0 and stops at 1.3. The last row keeps a tick on its lower end,
    // 2.85, and has none at 3.15.
    const Case cases[] = {
        {-0.12, 3.12, 6, "0.0 0.5 1.0 1.5 2.0 2.5 3.0"},
        {0.95, 1.37, 5, "1.0 1.1 1.2 1.3"},
        {-5.5, 5.5, 5, "−4 −2 0 2 4"},
        {2.85, 3.15, 5, "2.85 2.90 2.95 3.00 3.05 3.10"},
    };
    for (const Case& c : cases) {
        const AxisTicks axis = ChooseTicks(c.lo, c.hi, c.intervals, '.', AxisEnds::AsGiven);
        EXPECT_EQ(Joined(axis.labels), c.labels) << c.lo << " " << c.hi;
        // Compared exactly, because AsGiven must hand the ends back without rounding them.
        EXPECT_EQ(axis.lo, c.lo);
        EXPECT_EQ(axis.hi, c.hi);
        for (double v : axis.values) {
            EXPECT_GE(v, c.lo);
            EXPECT_LE(v, c.hi);
        }
    }
}

TEST(Ticks, ranges_beyond_the_doubles_keep_their_ends_and_draw_no_tick) {
    const double huge = 1.7e308;
    // In the first pair hi − lo overflows to infinity; in the second the ends are neighbouring
    // doubles with nothing between them to step on. The others have an end that is not finite.
    for (auto [lo, hi] : {std::pair{-huge, huge}, std::pair{5e-324, 1e-323},
                          std::pair{0.0, std::nan("")}, std::pair{-HUGE_VAL, 1.0}}) {
        const AxisTicks axis = ChooseTicks(lo, hi, 5, '.');
        EXPECT_TRUE(axis.labels.empty()) << lo << " " << hi;
        // Whatever came in, the axis must have finite ends in rising order, so a NaN or infinite
        // end cannot be passed through.
        EXPECT_TRUE(std::isfinite(axis.lo) && std::isfinite(axis.hi) && axis.lo < axis.hi)
            << lo << " " << hi;
    }
}

TEST(NumberLabels, rounded_texts_keep_only_the_digits_asked_for) {
    struct Case {
        double value;
        int place;
        char separator;
        const char* text;
    };
    // The place is the power of ten of the last digit kept: 12345.6 at place 1 is rounded to tens,
    // 12350. 9.96e9 at place 8 is 99.6 units, rounded to 100, hence 1.00×10¹⁰.
    const Case cases[] = {
        {1.23456, -3, ',', "1,235"},
        {-2.5, -1, '.', "−2.5"},
        {0.1 + 0.2, -2, '.', "0.30"},
        {12345.6, 1, '.', "12350"},
        {-0.0004, -2, '.', "0.00"},  // rounds to zero: no sign
        {-0.000012345, -7, ',', "−1,23×10⁻⁵"},
        {9.96e9, 8, '.', "1.00×10¹⁰"},  // the mantissa carries into the power
        {0.0, -3, '.', "0"},
        {4.9e-324, -324, '.', "5×10⁻³²⁴"},  // the smallest double, whose power underflows
        {-2.5e-310, -311, ',', "−2,5×10⁻³¹⁰"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RoundedText(c.value, c.place, c.separator), c.text) << c.value;
    }
    // The place leaves two significant digits of the deviation: 0.0123 is kept to thousandths as
    // 0.012, and 4.0 to tenths.
    EXPECT_EQ(PlaceOfDeviation(0.0123), -3);
    EXPECT_EQ(PlaceOfDeviation(4.0), -1);
    // The integer counts units of the given place: −5 × 10⁻³ and 12 × 10².
    EXPECT_EQ(ScaledIntegerText(-5, -3, ','), "−0,005");
    EXPECT_EQ(ScaledIntegerText(12, 2, '.'), "1200");
}

}  // namespace
}  // namespace polyfit::plot
