// The χ² verdict and its text on both sides of every bound: a bound moved,
// a term left out of ν, or a digit too few near a bound fails here.

#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/adjustment.h"
#include "plot/chi_square_text.h"
#include "stats/chi_square.h"
#include "tests/support/test_support.h"

namespace polyfit::stats {
namespace {

ChiSquare WithProbability(double p) { return ChiSquare{1.0, 3, 1.0 / 3.0, p}; }

TEST(AgreementBounds, fall_at_five_and_ninety_five_percent) {
    const struct {
        double p;
        Agreement agreement;
    } cases[] = {
        {0.0, Agreement::TooLarge},      {0.009, Agreement::TooLarge},
        {0.011, Agreement::TooLarge},    {0.03, Agreement::TooLarge},
        {0.0499, Agreement::TooLarge},   {0.05, Agreement::Agrees},
        {0.0501, Agreement::Agrees},     {0.5, Agreement::Agrees},
        {0.9499, Agreement::Agrees},     {0.95, Agreement::Agrees},
        {0.9501, Agreement::TooSmall},   {0.97, Agreement::TooSmall},
        {0.989, Agreement::TooSmall},    {0.991, Agreement::TooSmall},
        {1.0, Agreement::TooSmall},      {std::nan(""), Agreement::Unknown},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(AgreementOf(WithProbability(c.p)), c.agreement) << "P = " << c.p;
    }
}

// Two digits of P, or three where two would read as a bound, or "P > 0.99"
// where two would read 1.00.
TEST(ChiSquareText, writes_p_with_a_third_digit_exactly_where_two_read_as_a_bound) {
    const struct {
        double p;
        const char* text;
    } cases[] = {
        {0.0494, "P = 0.049"},  {0.0496, "P = 0.0496"}, {0.0504, "P = 0.0504"},
        {0.0506, "P = 0.051"},  {0.9449, "P = 0.94"},   {0.9451, "P = 0.945"},
        {0.9549, "P = 0.955"},  {0.9551, "P = 0.96"},   {0.949, "P = 0.949"},
        {0.9949, "P = 0.99"},   {0.9951, "P > 0.99"},   {0.37, "P = 0.37"},
    };
    for (const auto& c : cases) {
        const std::string text = plot::ChiSquareText(WithProbability(c.p), '.');
        EXPECT_EQ(text.substr(text.rfind(" · ") + std::string(" · ").size()), c.text)
            << "P = " << c.p;
    }
    EXPECT_EQ(plot::ChiSquareText(WithProbability(0.0496), ','),
              "χ² = 1,00 · ν = 3 · χ²/ν = 0,333 · P = 0,0496");
}

// Every ticked term takes a degree of freedom, the fifteenth too: four
// observations, A1 and A15, ν = 2.
TEST(ChiSquareDegrees, count_every_ticked_term_the_fifteenth_too) {
    testing::TempDir dir;
    testing::MessageRecorder messages;
    const struct {
        std::vector<int> terms;
        int degrees;
    } cases[] = {{{1, 15}, 2}, {{1, 2, 15}, 1}, {{15}, 3}};
    for (const auto& [terms, degrees] : cases) {
        FitState state;
        state.InputPath =
            dir.Write("obs.txt", "T\n1, σ\n-1, 1, 0.5\n0, 2, 0.5\n1, 4, 0.5\n2, 3, 0.5\n999, 0, 0\n");
        for (int k = 1; k <= kTermCount; ++k) SetTermSelected(state, k, false);
        for (int k : terms) SetTermSelected(state, k, true);
        const std::int16_t u = CountSelectedTerms(state);
        ASSERT_TRUE(RunAdjustment(state, u).ok());
        const auto chi = ChiSquareOf(state);
        ASSERT_TRUE(chi);
        EXPECT_EQ(chi->degrees, degrees) << u << " terms";
    }
}

}  // namespace
}  // namespace polyfit::stats
