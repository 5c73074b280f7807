// Every switch of the number texts, each from both sides: where a form
// gives way to another, where a digit is added, where a rounding carries
// into the next decade. A bound moved by one, a comparison turned, or the
// unrounded value deciding what the rounded one should fails a row here.

#include <charconv>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/number_conversion.h"
#include "numbers/lab_rounding.h"
#include "numbers/number_text.h"
#include "numbers/rounded_text.h"

namespace polyfit {
namespace {

std::string RoundTrip(double value) {
    char buffer[64];
    const auto result = WriteDouble(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

struct Row {
    const char* switchName;
    std::string text;
    const char* expected;
};

TEST(NumberSwitches, each_form_holds_up_to_its_bound_and_gives_way_after_it) {
    const std::vector<Row> rows = {
        // The labels and the report: positional from 0.001 up to 10^15.
        {"label below 10^15", NumberText(999999999999999.0, '.'), "999999999999999"},
        {"label rounding to 10^15", NumberText(999999999999999.9, '.'), "1E+15"},
        {"label at 10^15", NumberText(1e15, '.'), "1E+15"},
        {"label at 0.001", NumberText(0.001, '.'), "0.001"},
        {"label below 0.001", NumberText(0.00099999999999999, '.'), "9.9999999999999E-04"},
        {"label rounding to 0.001", NumberText(0.000999999999999999999, '.'), "0.001"},
        {"label of fifteen digits", NumberText(1.0 / 3.0, '.'), "0.333333333333333"},
        {"print text", PrintText(-1.5e-5, ','), "-1,5E-05 "},
        {"print text", PrintText(0.25, ','), " 0,25 "},
        // The report's four decimals: the fast way below 10^15, the general
        // way from there on, a tie on the exact binary value.
        {"mask below 10^15", FormatNumber(999999999999999.9, Mask::Fixed, '.'),
         "999999999999999.8750"},
        {"mask at 10^15", FormatNumber(1e15, Mask::Fixed, '.'), "1000000000000000.0000"},
        {"mask, half a unit above", FormatNumber(0.00005, Mask::Fixed, '.'), "0.0001"},
        {"mask, under half a unit", FormatNumber(0.00004999, Mask::Compact, '.'), "."},
        // The round trip: the shortest text that reads back, 17 digits at most.
        {"round trip, 17 digits", RoundTrip(0.1 + 0.2), "0.30000000000000004"},
        {"round trip, 16 digits", RoundTrip(1.0 / 3.0), "0.3333333333333333"},
        {"round trip, one digit", RoundTrip(0.1), "0.1"},
        {"round trip, smallest", RoundTrip(4.9406564584124654e-324), "5e-324"},
        {"round trip, largest", RoundTrip(1.7976931348623157e308), "1.7976931348623157e+308"},
        // The picture: positional from 10^-4 up to 10^7, the rounded value
        // deciding.
        {"picture at 10^-4", RoundedText(1e-4, -6, '.'), "0.000100"},
        {"picture rounding to 10^-4", RoundedText(9.9996e-5, -6, '.'), "0.000100"},
        {"picture below 10^-4", RoundedText(-9.9e-5, -6, '.'), "−9.9×10⁻⁵"},
        {"picture, coarse place below 10^-4", RoundedText(9.99e-5, 0, '.'), "1×10⁻⁴"},
        {"picture below 10^7", RoundedText(9999999.4, 0, '.'), "9999999"},
        {"picture rounding to 10^7", RoundedText(9999999.6, 0, '.'), "1.0000000×10⁷"},
        {"picture at 10^7", RoundedText(1e7, 0, '.'), "1.0000000×10⁷"},
        {"power of ten", PowerOfTenText(-5), "10⁻⁵"},
        // Significant digits count on the rounded value: 9.996 is 10.0.
        {"three digits", SignificantText(9.994, 3, '.'), "9.99"},
        {"three digits, carried", SignificantText(9.996, 3, '.'), "10.0"},
        {"three digits, carried to 10^-4", SignificantText(9.999e-5, 3, '.'), "0.000100"},
        {"three digits, carried to 10^7", SignificantText(9999999.0, 3, '.'), "1.00×10⁷"},
        // The lab rounding: positional down to the place 10^-6 and below 10^6.
        {"lab at the finest place", LabRoundedText(3.4e-5, 1.2e-5, '.'), "0.000034 ± 0.000012"},
        {"lab below the finest place", LabRoundedText(3.4e-5, 1.2e-6, '.'),
         "(3.40 ± 0.12)×10⁻⁵"},
        {"lab below 10^6", LabRoundedText(999999.0, 1.2, '.'), "999999.0 ± 1.2"},
        {"lab at 10^6", LabRoundedText(1e6, 1.2, '.'), "(1.0000000 ± 0.0000012)×10⁶"},
        {"lab rounding to 10^6", LabRoundedText(-999999.96, 1.2, '.'),
         "(−1.0000000 ± 0.0000012)×10⁶"},
        {"lab, deviation rounding to 10^6", LabRoundedText(5.0, 999999.0, '.'),
         "(0.0 ± 1.0)×10⁶"},
        {"lab, two digits of the deviation", LabRoundedText(1.0, 0.00994, '.'), "1.0000 ± 0.0099"},
        {"lab, deviation carried a decade", LabRoundedText(1.0, 0.00995, '.'), "1.000 ± 0.010"},
        // An exact fit's noise: a deviation at most 10^-13 of the value.
        {"lab at the noise", LabRoundedText(1.0, 1e-13, '.'), "1 ± 1.0×10⁻¹³"},
        {"lab above the noise", LabRoundedText(1.0, 1.0001e-13, '.'),
         "1.00000000000000 ± 0.00000000000010"},
        {"lab above the noise, far from 0", LabRoundedText(1e12, 0.12, '.'),
         "(1.00000000000000 ± 0.00000000000012)×10¹²"},
        {"lab at the noise, far from 0", LabRoundedText(1e13, 0.12, '.'), "10000000000000 ± 0.12"},
    };
    for (const Row& row : rows) EXPECT_EQ(row.text, row.expected) << row.switchName;
}

}  // namespace
}  // namespace polyfit
