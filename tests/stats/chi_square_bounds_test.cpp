// The χ² verdict and its text on both sides of every bound: a bound moved,
// a term left out of ν, or a digit too few near a bound fails here.

#include <cmath>
#include <cstdio>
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

// Pearson's line (Philos. Mag. 2, 559, 1901) with York's weights w of y
// (Can. J. Phys. 44, 1079, 1966), σ = 1/√w: the weighted straight line
// published for it is a0 = 6.100 ± 0.424, a1 = −0.6108 ± 0.0623 with the
// deviations scaled by σ0, and a reduced χ² of 4.29. χ² and P from R 4.2:
//   x <- c(0, 0.9, 1.8, 2.6, 3.3, 4.4, 5.2, 6.1, 6.5, 7.4)
//   y <- c(5.9, 5.4, 4.4, 4.6, 3.5, 3.7, 2.8, 2.8, 2.4, 1.5)
//   w <- c(1, 1.8, 4, 8, 20, 20, 70, 70, 100, 500)
//   f <- lm(y ~ x, weights = w); chi <- sum(w * resid(f)^2)
//   chi                                   # 34.3452075
//   pchisq(chi, 8, lower.tail = FALSE)    # 3.517256052e-05
TEST(PearsonYork, gives_the_published_weighted_line_and_its_chi_square) {
    testing::TempDir dir;
    testing::MessageRecorder messages;
    const double x[] = {0, 0.9, 1.8, 2.6, 3.3, 4.4, 5.2, 6.1, 6.5, 7.4};
    const double y[] = {5.9, 5.4, 4.4, 4.6, 3.5, 3.7, 2.8, 2.8, 2.4, 1.5};
    const double w[] = {1, 1.8, 4, 8, 20, 20, 70, 70, 100, 500};
    std::string file = "Pearson and York\n1, σ\n";
    for (int i = 0; i < 10; ++i) {
        char line[96];
        std::snprintf(line, sizeof line, "%.17g, %.17g, %.17g\n", x[i], y[i], 1 / std::sqrt(w[i]));
        file += line;
    }
    FitState state;
    state.InputPath = dir.Write("pearson.txt", file + "999, 0, 0\n");
    for (int k = 1; k <= kTermCount; ++k) SetTermSelected(state, k, k <= 2);
    ASSERT_TRUE(RunAdjustment(state, 2).ok());
    EXPECT_NEAR(state.Coefficients(1), 6.100, 0.0005);
    EXPECT_NEAR(state.Coefficients(2), -0.6108, 0.00005);
    EXPECT_NEAR(state.CoefficientSigmas(1).real(), 0.424, 0.0005);
    EXPECT_NEAR(state.CoefficientSigmas(2).real(), 0.0623, 0.00005);
    const auto chi = ChiSquareOf(state);
    ASSERT_TRUE(chi);
    EXPECT_EQ(chi->degrees, 8);
    EXPECT_NEAR(chi->reduced, 4.29, 0.005);
    EXPECT_NEAR(chi->chiSquare, 34.3452075, 5e-7);
    EXPECT_NEAR(chi->probability, 3.517256052e-05, 5e-14);
    EXPECT_EQ(AgreementOf(*chi), Agreement::TooLarge);
    EXPECT_EQ(plot::ChiSquareText(*chi, ','), "χ² = 34,3 · ν = 8 · χ²/ν = 4,29 · P = 3,5×10⁻⁵");
}

}  // namespace
}  // namespace polyfit::stats
