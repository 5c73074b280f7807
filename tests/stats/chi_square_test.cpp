// χ², its degrees of freedom and its probability, against the printed
// tables of the χ² distribution and against fits worked by hand.

#include "stats/chi_square.h"

#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "engine/adjustment.h"
#include "messages/chi_square_meaning.h"
#include "plot/chi_square_text.h"
#include "plot/scene_texts.h"
#include "plot/snapshot.h"
#include "tests/support/test_support.h"

namespace polyfit::stats {
namespace {

// Upper-tail critical values as the tables print them, to three decimals
// (the smallest to five): P(χ² ≥ value) = probability for ν degrees of
// freedom.
struct Critical {
    int degrees;
    double value;
    double probability;
};

// The density of the χ² distribution: how far P moves as the value moves.
double Density(double x, int degrees) {
    const double k = degrees / 2.0;
    return std::exp((k - 1) * std::log(x) - x / 2 - k * std::log(2.0) - std::lgamma(k));
}

class TableValue : public ::testing::TestWithParam<Critical> {};

TEST_P(TableValue, gives_the_tables_probability) {
    const Critical& c = GetParam();
    // The printed value is rounded to half a unit of its last decimal, which
    // moves P by at most the density times that.
    const double halfUnit = c.value < 0.01 ? 0.5e-5 : 0.5e-3;
    const double slack = 1.01 * Density(c.value, c.degrees) * halfUnit + 1e-12;
    EXPECT_NEAR(ChiSquareProbability(c.value, c.degrees), c.probability, slack)
        << "ν = " << c.degrees << ", χ² = " << c.value;
}

INSTANTIATE_TEST_SUITE_P(Tables, TableValue,
                         ::testing::Values(Critical{1, 3.841, 0.05}, Critical{1, 6.635, 0.01},
                                           Critical{1, 0.00393, 0.95}, Critical{2, 5.991, 0.05},
                                           Critical{2, 9.210, 0.01}, Critical{3, 7.815, 0.05},
                                           Critical{3, 0.352, 0.95}, Critical{5, 11.070, 0.05},
                                           Critical{5, 1.145, 0.95}, Critical{10, 18.307, 0.05},
                                           Critical{10, 23.209, 0.01}, Critical{10, 3.940, 0.95},
                                           Critical{20, 31.410, 0.05}, Critical{30, 50.892, 0.01},
                                           Critical{100, 124.342, 0.05},
                                           Critical{100, 77.929, 0.95}));

// For ν = 2 the tail is exp(−χ²/2), for ν = 1 it is erfc(√(χ²/2)): exact
// forms to check the function far out in the tail too.
TEST(ChiSquareProbability, matches_the_closed_forms_of_one_and_two_degrees) {
    for (const double chi : {0.0, 0.5, 2.0, 10.0, 60.0, 700.0}) {
        EXPECT_NEAR(ChiSquareProbability(chi, 2), std::exp(-chi / 2), 1e-15 * std::exp(-chi / 2))
            << chi;
        const double q1 = std::erfc(std::sqrt(chi / 2));
        EXPECT_NEAR(ChiSquareProbability(chi, 1), q1, 1e-13 * q1 + 1e-300) << chi;
    }
}

// Near 5 % and 95 % the text shows on which side of the bound P lies.
TEST(ChiSquareText, gives_a_third_digit_of_p_near_the_bounds) {
    const auto text = [](double chi, int degrees) {
        ChiSquare c{chi, degrees, chi / degrees, ChiSquareProbability(chi, degrees)};
        return plot::ChiSquareText(c, '.');
    };
    // P(χ² ≥ 0.344, ν = 3) = 0.9518: above 95 %, too small.
    EXPECT_NE(text(0.344, 3).find("P = 0.952"), std::string::npos) << text(0.344, 3);
    EXPECT_NE(text(5.985, 2).find("P = 0.0502"), std::string::npos) << text(5.985, 2);
    EXPECT_NE(text(2.0, 2).find("P = 0.37"), std::string::npos) << text(2.0, 2);
}

TEST(ChiSquareProbability, is_nan_where_it_means_nothing) {
    EXPECT_TRUE(std::isnan(ChiSquareProbability(1.0, 0)));
    EXPECT_TRUE(std::isnan(ChiSquareProbability(-1.0, 3)));
    EXPECT_TRUE(std::isnan(ChiSquareProbability(std::nan(""), 3)));
    EXPECT_TRUE(std::isnan(ChiSquareProbability(INFINITY, 3)));
}

class FitChiSquare : public ::testing::Test {
  protected:
    FitState Fit(const std::string& bytes, std::initializer_list<int> terms) {
        FitState state;
        state.InputPath = dir.Write("obs.txt", bytes);
        testing::SelectTerms(state, terms);
        std::int16_t u = CountSelectedTerms(state);
        EXPECT_TRUE(RunAdjustment(state, u).ok());
        return state;
    }
    testing::TempDir dir;
    testing::MessageRecorder messages;
};

// y = 1, 2, 4 with σ = 1, 1, 2 about their weighted mean 16/9: χ² = 17/9,
// ν = 2, and P = exp(−17/18).
TEST_F(FitChiSquare, of_a_weighted_mean_worked_by_hand) {
    const FitState state = Fit("M\n1, σ\n0, 1, 1\n0, 2, 1\n0, 4, 2\n999, 0, 0\n", {1});
    const auto chi = ChiSquareOf(state);
    ASSERT_TRUE(chi);
    EXPECT_NEAR(chi->chiSquare, 17.0 / 9.0, 1e-15);
    EXPECT_EQ(chi->degrees, 2);
    EXPECT_NEAR(chi->reduced, 17.0 / 18.0, 1e-15);
    EXPECT_EQ(chi->reduced, state.Sigma0Squared) << "σ0² is χ²/ν, the same sum";
    EXPECT_NEAR(chi->probability, std::exp(-17.0 / 18.0), 1e-15);
    EXPECT_EQ(AgreementOf(*chi), Agreement::Agrees);
    EXPECT_EQ(plot::ChiSquareText(*chi, ','), "χ² = 1,89 · ν = 2 · χ²/ν = 0,944 · P = 0,39");
    // The picture's caption ends with it.
    const auto fit = plot::TakeSnapshot(state);
    ASSERT_TRUE(fit);
    const std::string caption = plot::FitSummaryText(*fit, ',');
    EXPECT_NE(caption.find("σ0 = 0,972 · χ² = 1,89 · ν = 2 · χ²/ν = 0,944 · P = 0,39"),
              std::string::npos)
        << caption;
}

TEST_F(FitChiSquare, is_nothing_without_a_sigma_column) {
    EXPECT_FALSE(ChiSquareOf(Fit("M\n1\n0, 1\n0, 2\n0, 4\n999, 0\n", {1})));
    EXPECT_FALSE(ChiSquareOf(FitState{}));
}

TEST_F(FitChiSquare, with_as_many_observations_as_terms_says_nothing) {
    const auto chi = ChiSquareOf(Fit("M\n1, σ\n1, 1, 0.5\n2, 3, 0.5\n999, 0, 0\n", {1, 2}));
    ASSERT_TRUE(chi);
    EXPECT_EQ(chi->degrees, 0);
    EXPECT_EQ(AgreementOf(*chi), Agreement::Unknown);
    EXPECT_EQ(plot::ChiSquareText(*chi, '.').find("χ²/ν"), std::string::npos);
}

// A scatter far beyond the σ and one far within them.
TEST_F(FitChiSquare, tells_a_scatter_too_large_or_too_small_for_the_sigmas) {
    const char* scatter = "M\n1, σ\n1, 1, %s\n2, 3, %s\n3, 2, %s\n4, 5, %s\n999, 0, 0\n";
    char file[200];
    std::snprintf(file, sizeof file, scatter, "0.1", "0.1", "0.1", "0.1");
    EXPECT_EQ(AgreementOf(*ChiSquareOf(Fit(file, {1, 2}))), Agreement::TooLarge);
    std::snprintf(file, sizeof file, scatter, "30", "30", "30", "30");
    const auto small = ChiSquareOf(Fit(file, {1, 2}));
    EXPECT_EQ(AgreementOf(*small), Agreement::TooSmall);
    EXPECT_NE(plot::ChiSquareText(*small, ',').find(" · P > 0,99"), std::string::npos)
        << "not 1,00, a certainty";
    for (Agreement a : {Agreement::Agrees, Agreement::TooLarge, Agreement::TooSmall,
                        Agreement::Unknown}) {
        EXPECT_FALSE(ChiSquareMeaning(a).empty());
    }
}

// The sentence once said «χ²/ν is near 1» beside χ²/ν = 0.296 (P = 0.88)
// and 2.50: the verdict is made on P, and the sentence says where P lies.
TEST(ChiSquareSentence, says_where_p_lies_and_never_contradicts_chi_square_over_nu) {
    const struct {
        double chiSquare;
        int degrees;
        std::string_view starts;
    } cases[] = {
        {1.18, 4, "Το P είναι από 5 % έως 95 %:"},   // χ²/ν = 0.296, P = 0.88
        {5.00, 2, "Το P είναι από 5 % έως 95 %:"},   // χ²/ν = 2.50, P = 0.082
        {0.256, 1, "Το P είναι από 5 % έως 95 %:"},  // P = 0.61
        {20.0, 4, "Το P είναι κάτω από 5 %:"},
        {0.05, 4, "Το P είναι πάνω από 95 %:"},
    };
    for (const auto& c : cases) {
        ChiSquare chi;
        chi.chiSquare = c.chiSquare;
        chi.degrees = c.degrees;
        chi.reduced = c.chiSquare / c.degrees;
        chi.probability = ChiSquareProbability(c.chiSquare, c.degrees);
        const std::string_view sentence = ChiSquareMeaning(AgreementOf(chi));
        EXPECT_EQ(sentence.substr(0, c.starts.size()), c.starts)
            << c.chiSquare << "/" << c.degrees << " P = " << chi.probability;
        EXPECT_EQ(sentence.find("κοντά στο 1"), std::string_view::npos);
    }
}

}  // namespace
}  // namespace polyfit::stats
