// The model line of the picture draws the fitted curve: read back as
// printed, it stays within a tenth of σ0 of the curve over the data, on the
// fits where coefficients rounded each to its own deviation did not.

#include "plot/model_digits.h"

#include <cmath>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/double_double.h"
#include "plot/scene_texts.h"
#include "engine/adjustment.h"
#include "tests/support/test_support.h"

namespace polyfit::plot {
namespace {

using Dd = DoubleDouble;

// A number as the model line writes it ("1.25", "1.25×10⁻⁵", "−3"), exactly
// enough in double-double.
Dd NumberOf(const std::string& text) {
    static const std::string kSuperscripts[] = {"⁰", "¹", "²", "³", "⁴", "⁵", "⁶", "⁷", "⁸", "⁹"};
    Dd mantissa;
    int decimals = -1;
    std::size_t i = 0;
    for (; i < text.size() && text.compare(i, std::string("×").size(), "×") != 0; ++i) {
        if (text[i] == '.') {
            decimals = 0;
        } else if (text[i] >= '0' && text[i] <= '9') {
            mantissa = mantissa * 10.0 + Dd{static_cast<double>(text[i] - '0'), 0.0};
            if (decimals >= 0) ++decimals;
        }
    }
    int exponent = decimals > 0 ? -decimals : 0;
    if (i < text.size()) {
        i += std::string("×10").size();
        bool negative = false;
        if (text.compare(i, std::string("⁻").size(), "⁻") == 0) {
            negative = true;
            i += std::string("⁻").size();
        }
        int power = 0;
        while (i < text.size()) {
            int digit = 0;
            while (text.compare(i, kSuperscripts[digit].size(), kSuperscripts[digit]) != 0) ++digit;
            power = power * 10 + digit;
            i += kSuperscripts[digit].size();
        }
        exponent += negative ? -power : power;
    }
    for (; exponent > 0; --exponent) mantissa = mantissa * 10.0;
    for (; exponent < 0; ++exponent) mantissa = mantissa / Dd{10.0, 0.0};
    return mantissa;
}

// The position of the next " + " or " − " outside parentheses, from `from`.
std::size_t NextSign(const std::string& text, std::size_t from, bool& negative) {
    const std::string minus = " \u2212 ";
    int depth = 0;
    for (std::size_t i = from; i < text.size(); ++i) {
        if (text[i] == '(') ++depth;
        if (text[i] == ')') --depth;
        if (depth != 0) continue;
        if (text.compare(i, 3, " + ") == 0) {
            negative = false;
            return i;
        }
        if (text.compare(i, minus.size(), minus) == 0) {
            negative = true;
            return i;
        }
    }
    return std::string::npos;
}

// The polynomial of a one-variable model line at x, in powers of X or of
// X − c, "(X − 1000)³".
double PrintedValue(const std::string& model, double x) {
    const std::string minus = "\u2212";
    std::string rest = model.substr(model.find('=') + 2);
    Dd sum;
    bool negative = false;
    if (rest.rfind(minus, 0) == 0) {
        negative = true;
        rest.erase(0, minus.size());
    }
    for (;;) {
        bool nextNegative = false;
        const std::size_t end = NextSign(rest, 0, nextNegative);
        const std::string term = rest.substr(0, end);
        const std::size_t dot = term.find("·");
        Dd value = NumberOf(term.substr(0, dot));
        if (dot != std::string::npos) {
            const std::string symbol = term.substr(dot + std::string("·").size());
            Dd base{x, 0.0};
            std::string power = symbol.substr(1);
            if (symbol.rfind("(X ", 0) == 0) {
                const std::size_t close = symbol.find(')');
                const std::string shift = symbol.substr(3, close - 3);
                const bool down = shift.rfind(minus, 0) == 0;
                const Dd centre = NumberOf(shift.substr(down ? minus.size() + 1 : 2));
                base = down ? base - centre : base + centre;
                power = symbol.substr(close + 1);
            }
            static const std::string kPowers[] = {"", "²", "³", "⁴", "⁵", "⁶", "⁷"};
            int p = 1;
            for (int k = 0; k < 7; ++k)
                if (power == kPowers[k]) p = k + 1;
            for (int k = 0; k < p; ++k) value = value * base;
        }
        sum = negative ? sum - value : sum + value;
        if (end == std::string::npos) break;
        negative = nextNegative;
        rest.erase(0, end + (negative ? minus.size() + 2 : 3));
    }
    return sum.hi;
}

struct DigitsCase {
    const char* name;
    std::string file;
    std::vector<int> terms;
    const char* model;
    bool precise = false;
};

void PrintTo(const DigitsCase& c, std::ostream* os) { *os << c.name; }

// x = first + step·i, dx from `f`, for i = 0 … count − 1.
template <typename F>
std::string File(double first, double step, int count, F f) {
    std::string text = "Μοντέλο\n1\n";
    char line[96];
    for (int i = 0; i < count; ++i) {
        std::snprintf(line, sizeof line, "%.17g, %.17g\n", first + step * i, f(i));
        text += line;
    }
    return text + "999, 0\n";
}

const DigitsCase kCases[] = {
    // A line a million away: each coefficient to its deviation leaves the
    // printed line off by several σ0 at the end of the data.
    {"line_a_million_away",
     File(1e6, 1, 11, [](int i) { return 0.5 + 0.1 * i + 0.3 * std::sin(3.0 * i); }),
     {1, 2},
     "dx = −92029.4 + 0.09202992·X"},
    // Seventh degree over X = 0 … 10: the top powers carry the curve.
    {"seventh_degree",
     File(0, 0.5, 21, [](int i) { return std::cos(0.3 * i) + 0.05 * std::sin(7.0 * i); }),
     {1, 2, 5, 7, 9, 11, 13, 15},
     "dx = 0.996 + 0.111·X − 0.20738·X² − 0.05145·X³ + 0.034499·X⁴ − 0.00588855·X⁵ + "
     "0.00044565·X⁶ − 1.307×10⁻⁵·X⁷"},
    // A quadratic over the years.
    {"quadratic_over_the_years",
     File(1990, 1, 31, [](int i) { return 10 + 0.1 * i + 0.001 * i * i + 0.05 * std::sin(5.0 * i); }),
     {1, 2, 5},
     "dx = 3649.07 − 3.758497·X + 0.000969756·X²"},
    // A cubic over X = 10^5 ± 0.1 with residuals of 10^-6: seventeen digits
    // of the raw powers cannot carry it, and the model is written about X =
    // 100000.
    {"cubic_far_away_under_the_precise_computation",
     File(1e5 - 0.1, 0.2 / 14, 15,
          [](int i) {
              const double t = -0.1 + 0.2 / 14 * i;
              return 3 + 0.5 * t + 20 * t * t * t + 1e-6 * std::sin(5.0 * i);
          }),
     {1, 2, 5, 7},
     "dx = 2.99999995 + 0.4999950·(X − 100000) + 1.4×10⁻⁵·(X − 100000)² + "
     "20.00113·(X − 100000)³",
     true},
};

class ModelDigits : public ::testing::TestWithParam<DigitsCase> {};

TEST_P(ModelDigits, the_printed_model_stays_within_a_tenth_of_sigma0_of_the_curve) {
    const DigitsCase& c = GetParam();
    testing::MessageRecorder messages;
    std::optional<FitSnapshot> snapshot;
    {
        testing::TempDir folder;
        FitState state;
        ResetOnLoad(state);
        for (int k : c.terms) SetTermSelected(state, k, true);
        state.InputPath = folder.Write("data.txt", c.file);
        state.PreciseComputation = c.precise;
        std::int16_t u = CountSelectedTerms(state);
        ASSERT_TRUE(RunAdjustment(state, u).ok());
        snapshot = TakeSnapshot(state);
    }
    ASSERT_TRUE(snapshot);
    const std::string model = ModelText(*snapshot, '.');
    double worst = 0.0;
    const double lo = snapshot->x.front(), hi = snapshot->x.back();
    for (int i = 0; i <= 200; ++i) {
        const double x = lo + (hi - lo) * i / 200;
        worst = std::max(worst, std::fabs(PrintedValue(model, x) - ModelValue(*snapshot, x, 0.0)));
    }
    EXPECT_LE(worst, snapshot->sigma0 / 10) << model;
    // No more digits than that needs.
    EXPECT_EQ(model, c.model);
    // Written about the middle of the data, and said so, only where the
    // raw powers cannot draw the curve.
    const bool centred = model.find("(X") != std::string::npos;
    EXPECT_EQ(ModelNoteText(*snapshot).empty(), !centred);
    EXPECT_EQ(centred, c.precise);
    if (centred) return;
    // Never fewer digits than the deviation gives.
    const std::vector<int> places = ModelPlaces(*snapshot);
    for (std::size_t i = 0; i < places.size(); ++i) {
        const int k = snapshot->terms[i];
        EXPECT_LE(places[i], DefaultPlace(snapshot->coefficients(k), snapshot->deviations(k)));
    }
}

INSTANTIATE_TEST_SUITE_P(Fits, ModelDigits, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace polyfit::plot
