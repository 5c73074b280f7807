// The listing the report and the residuals window share. Its bound holds for
// any state, one with more observations counted than residuals held too.

#include "report/residual_listing.h"

#include <gtest/gtest.h>

#include <string>

namespace polyfit {
namespace {

struct Bound {
    std::int16_t observations;
    std::size_t held;
    std::size_t lines;
};

TEST(ResidualListing, prints_the_lesser_of_the_count_and_the_residuals_held) {
    const Bound cases[] = {{0, 2, 0}, {-3, 2, 0}, {1, 2, 1}, {2, 2, 2}, {5, 2, 2}, {2, 0, 0}};
    for (const Bound& c : cases) {
        FitState state;
        state.ObservationCount = c.observations;
        state.Residuals = OneBasedVector<double>(c.held, -0.25);
        FileTarget target(',');
        PrintResiduals(target, state);
        std::string listing;
        for (std::size_t i = 1; i <= c.lines; ++i) {
            listing.append(" ").append(std::to_string(i)).append("       -0,2500\r\n");
        }
        EXPECT_EQ(target.text(), listing) << c.observations << " of " << c.held;
        EXPECT_EQ(ResidualLineCount(state), c.lines) << c.observations << " of " << c.held;
    }
}

}  // namespace
}  // namespace polyfit
