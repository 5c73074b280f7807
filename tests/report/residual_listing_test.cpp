// The listing the report and the residuals window share. Its bound holds for
// any state, one with more observations counted than residuals held too.

#include "report/residual_listing.h"

#include "report/number_text.h"

#include <gtest/gtest.h>

#include <iterator>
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

// Each line as the print items make it: the count, then the residual in the
// fixed mask from column 10.
std::string ListingByItems(const FitState& state, char separator) {
    FileTarget target(separator);
    for (std::size_t i = 1; i <= ResidualLineCount(state); ++i) {
        PrintLine(target, {static_cast<int>(i)}, false);
        PrintLine(target, {Tab{10}, FormatNumber(state.Residuals(i), Mask::Fixed, separator)},
                  true);
    }
    return target.TakeText();
}

TEST(ResidualListing, writes_every_line_as_the_print_items_would) {
    const double values[] = {0.0,     -0.0,      0.03125,  -0.03125, 0.00005, -0.00004,
                             9.99995, -123456.5, 1e-300,   1e15,     -1e20,   999999999999999.9,
                             -1e300,  0.1 + 0.2, -2.00005, 12345.678};
    FitState state;
    state.ObservationCount = 12000;
    state.Residuals = OneBasedVector<double>(12000, 0.0);
    // Past the first ten thousand the count takes six columns of the ten.
    for (std::size_t i = 1; i <= 12000; ++i) {
        state.Residuals(i) = values[i % std::size(values)] * (i % 3 == 0 ? 1.0 : -1.0);
    }
    for (char separator : {'.', ','}) {
        FileTarget target(separator);
        PrintResiduals(target, state);
        EXPECT_EQ(target.text(), ListingByItems(state, separator)) << separator;
    }
}

}  // namespace
}  // namespace polyfit
