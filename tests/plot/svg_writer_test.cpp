// The SVG's coordinates are written from whole hundredths; the text must be
// the one the general shortest conversion of the rounded value gives.

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <random>

#include "plot/svg_writer.h"

namespace polyfit::plot {
namespace {

std::string Shortest(double value) {
    if (!std::isfinite(value)) value = 0.0;
    const double rounded = std::round(value * 100.0) / 100.0;
    char buffer[64];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, rounded == 0.0 ? 0.0 : rounded);
    return std::string(buffer, result.ptr);
}

std::string Written(double value) {
    std::string out;
    AppendCoordinate(out, value);
    return out;
}

TEST(SvgCoordinates, are_the_shortest_text_of_the_rounded_hundredth) {
    std::mt19937_64 random(20);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    std::uniform_int_distribution<std::int64_t> hundredths(-10'000'000, 10'000'000);
    int differences = 0;
    const auto check = [&](double v) {
        if (Written(v) != Shortest(v) && ++differences <= 10) {
            ADD_FAILURE() << std::hexfloat << v << ": " << Written(v) << " against " << Shortest(v);
        }
    };
    for (int i = 0; i < 500'000; ++i) {
        // Anywhere on a picture, and beyond it to where the exponent form
        // takes over.
        check(unit(random) * std::pow(10.0, i % 8));
        // Ties and their neighbours: k + ½ hundredths lands on either side of
        // the half in binary, and the rounding must decide as before.
        const double k = static_cast<double>(hundredths(random));
        check((k + 0.5) / 100.0);
        check(std::nextafter((k + 0.5) / 100.0, 1e9));
        check(k / 100.0);
    }
    for (double v : {0.0, -0.0, 0.004, -0.004, 0.005, -0.005, 0.015, 2.675, 1.005, 99999.994,
                     99999.995, -99999.995, 100000.0, 1e5 - 0.01, 123456.78, 1e300, -1e300,
                     5e-324}) {
        check(v);
    }
    EXPECT_EQ(differences, 0);
    EXPECT_EQ(Written(std::numeric_limits<double>::quiet_NaN()), "0");
    EXPECT_EQ(Written(-std::numeric_limits<double>::infinity()), "0");
    EXPECT_EQ(Written(-0.001), "0");
    EXPECT_EQ(Written(12.5), "12.5");
    EXPECT_EQ(Written(-3.0), "-3");
    EXPECT_EQ(Written(0.07), "0.07");
}

}  // namespace
}  // namespace polyfit::plot
