/*
 * Pins down how the fit's terms are captioned, indexed and evaluated. Doubles are compared with
 * EXPECT_EQ, not within a tolerance, so even a last-bit change in how a power is formed fails.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "engine/fit_state.h"
#include "engine/terms.h"

namespace polyfit {
namespace {

TEST(TermCatalogue, holds_the_captions_users_know_including_the_odd_A14) {
    const auto& terms = TermCatalogue();
    EXPECT_EQ(terms(1).caption, "A1");
    EXPECT_EQ(terms(4).caption, "A4 XY");
    EXPECT_EQ(terms(14).caption, "A14 ^Y6");
    EXPECT_EQ(terms(15).caption, "A15 X^7");
    std::vector<int> yTerms;
    for (int k = 1; k <= kTermCount; ++k) {
        if (terms(k).involvesY) yTerms.push_back(k);
    }
    EXPECT_EQ(yTerms, (std::vector<int>{3, 4, 6, 8, 10, 12, 14}));
    // The loop gathers terms in ascending order, so kYTerms must list the same terms in that order
    // too.
    EXPECT_EQ(yTerms, std::vector<int>(std::begin(kYTerms), std::end(kYTerms)));
}

TEST(PackedIndex, numbers_the_lower_triangle_by_rows) {
    EXPECT_EQ(PackedIndex(1, 1), 1);
    EXPECT_EQ(PackedIndex(2, 1), 2);
    EXPECT_EQ(PackedIndex(2, 2), 3);
    EXPECT_EQ(PackedIndex(3, 1), 4);
    // Rows 1 to 14 fill 14 * 15 / 2 = 105 places, so row 15 starts at 106.
    EXPECT_EQ(PackedIndex(15, 1), 106);
    EXPECT_EQ(PackedIndex(15, 15), 120);
    for (int k = 1; k <= 15; ++k) EXPECT_EQ(PackedIndex(k, k), k * (k + 1) / 2);
}

TEST(DesignValue, uses_single_products_for_squares_and_pow_for_higher_powers) {
    const double x = 1.1;
    const double y = -0.7;
    EXPECT_EQ(DesignValue(1, x, y), 1.0);
    EXPECT_EQ(DesignValue(4, x, y), y * x);
    EXPECT_EQ(DesignValue(5, x, y), x * x);
    EXPECT_EQ(DesignValue(6, x, y), y * y);
    for (int p = 3; p <= 7; ++p) {
        const int xTerm = 2 * p + 1;  // A7, A9, A11, A13, A15
        EXPECT_EQ(DesignValue(xTerm, x, y), std::pow(x, static_cast<double>(p))) << p;
        // Powers of y stop at 6, term 14; p = 7 would ask for term 16.
        if (p <= 6) {
            EXPECT_EQ(DesignValue(2 * p + 2, x, y), std::pow(y, static_cast<double>(p))) << p;
        }
    }
    // An odd power keeps the sign of x: (-2)^7 = -128.
    EXPECT_EQ(DesignValue(15, -2.0, 0.0), -128.0);
}

}  // namespace
}  // namespace polyfit
