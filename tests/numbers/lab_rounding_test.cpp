// The value ± uncertainty of the lab report, rounded as lab courses teach.

#include "numbers/lab_rounding.h"

#include <gtest/gtest.h>

#include <string>

namespace polyfit {
namespace {

struct Case {
    double value, deviation;
    char separator;
    const char* text;
};

class LabRounding : public ::testing::TestWithParam<Case> {};

TEST_P(LabRounding, keeps_two_digits_of_the_uncertainty_and_the_value_to_its_place) {
    const Case& c = GetParam();
    EXPECT_EQ(LabRoundedText(c.value, c.deviation, c.separator), c.text)
        << c.value << " ± " << c.deviation;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LabRounding,
    ::testing::Values(Case{1.15, 0.247992, '.', "1.15 ± 0.25"},
                      Case{1.94, 0.0905539, '.', "1.940 ± 0.091"},
                      Case{1.94, 0.0905539, ',', "1,940 ± 0,091"},
                      // Two digits of 0.0996 round up to the next decade: one digit left.
                      Case{2.0, 0.0996, '.', "2.00 ± 0.10"},
                      Case{1234.5, 26.0, '.', "1235 ± 26"},
                      Case{-0.0123, 0.00456, '.', "−0.0123 ± 0.0046"},
                      Case{-0.00004, 0.0032, '.', "0.0000 ± 0.0032"},
                      Case{12345.6, 1234.0, '.', "12300 ± 1200"},
                      Case{1.2e-5, 3.4e-7, '.', "(1.200 ± 0.034)×10⁻⁵"},
                      Case{3e8, 2e6, '.', "(3.000 ± 0.020)×10⁸"},
                      Case{-4.5e9, 1.26e10, '.', "(−0.5 ± 1.3)×10¹⁰"},
                      Case{3.0, 0.0, '.', "3 ± 0"},
                      // An exact fit's noise: the value keeps its digits.
                      Case{1.0, 7.0e-16, '.', "1 ± 7.0×10⁻¹⁶"},
                      Case{1e20, 1e-5, '.', "1E+20 ± 1.0×10⁻⁵"},
                      Case{2.5e7, 1e-6, '.', "25000000 ± 1.0×10⁻⁶"},
                      // Ties as the student reads the numbers, half up,
                      // wherever their doubles lie.
                      Case{4.4, 0.105, '.', "4.40 ± 0.11"},
                      Case{0.0109804, 0.0145, '.', "0.011 ± 0.015"},
                      Case{2.675, 0.013, '.', "2.675 ± 0.013"},
                      Case{2.675, 0.13, '.', "2.68 ± 0.13"},
                      Case{8.445e-5, 1.2e-6, '.', "(8.45 ± 0.12)×10⁻⁵"},
                      Case{-8.445e-5, 1.2e-6, '.', "(−8.45 ± 0.12)×10⁻⁵"},
                      Case{1.0049999999999999, 0.01, '.', "1.005 ± 0.010"}));

}  // namespace
}  // namespace polyfit
