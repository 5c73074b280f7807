#include "plot/ticks.h"

#include <algorithm>
#include <cmath>

#include "plot/number_labels.h"

namespace polyfit::plot {

namespace {

constexpr int kMantissas[] = {1, 2, 5};

// m × 10^e exactly as the nearest double: a division by a power of ten is
// rounded once, a product by 0.1 twice.
double Scaled(double m, int e) { return e >= 0 ? m * std::pow(10.0, e) : m / std::pow(10.0, -e); }

// A range narrower than this share of its magnitude cannot be told apart in
// labels of at most fifteen digits; it is drawn as one value.
constexpr double kNarrowestShare = 1e-14;
// Beyond these magnitudes the step's power of ten would leave the doubles.
constexpr double kLargest = 1e300;
constexpr double kSmallest = 1e-300;

}  // namespace

AxisTicks ChooseTicks(double dataMin, double dataMax, int maxIntervals, char separator,
                      AxisEnds ends) {
    AxisTicks axis;
    if (!std::isfinite(dataMin) || !std::isfinite(dataMax)) return axis;
    double lo = std::min(dataMin, dataMax);
    double hi = std::max(dataMin, dataMax);
    const double magnitude = std::max(std::fabs(lo), std::fabs(hi));
    if (!(hi - lo > magnitude * kNarrowestShare)) {
        // One value: five percent of it to either side, or ±1 around zero.
        const double middle = lo / 2 + hi / 2;
        const double half = middle == 0.0 ? 1.0 : std::fabs(middle) * 0.05;
        lo = middle - half;
        hi = middle + half;
    }
    const double span = hi - lo;
    const double reach = std::max(std::fabs(lo), std::fabs(hi));
    if (!std::isfinite(span) || reach > kLargest || span < kSmallest) {
        // At the ends of the doubles: the ends only.
        axis.lo = lo;
        axis.hi = hi;
        return axis;
    }
    // Two at least: a range across zero always spans two steps.
    maxIntervals = std::max(maxIntervals, 2);

    // The smallest step of 1, 2 or 5 × 10^e with few enough intervals.
    int exponent = static_cast<int>(std::floor(std::log10(span / maxIntervals))) - 1;
    int mantissa = 1;
    double step = 0.0;
    double firstIndex = 0.0;
    double lastIndex = 0.0;
    for (bool found = false; !found && exponent < 400; ++exponent) {
        for (int m : kMantissas) {
            step = Scaled(m, exponent);
            if (ends == AxisEnds::WholeSteps) {
                firstIndex = std::floor(lo / step);
                lastIndex = std::ceil(hi / step);
            } else {
                firstIndex = std::ceil(lo / step);
                lastIndex = std::floor(hi / step);
            }
            if (lastIndex - firstIndex <= maxIntervals) {
                mantissa = m;
                found = true;
                break;
            }
        }
        if (found) break;
    }

    // Ticks are the whole numbers `units` × 10^exponent, units = index × m.
    const auto firstUnits = static_cast<std::int64_t>(firstIndex) * mantissa;
    const auto lastUnits = static_cast<std::int64_t>(lastIndex) * mantissa;
    axis.lo = lo;
    axis.hi = hi;
    if (ends == AxisEnds::WholeSteps) {
        axis.lo = std::min(Scaled(static_cast<double>(firstUnits), exponent), lo);
        axis.hi = std::max(Scaled(static_cast<double>(lastUnits), exponent), hi);
    }
    std::vector<std::int64_t> units;
    for (std::int64_t u = firstUnits; u <= lastUnits; u += mantissa) {
        const double value = Scaled(static_cast<double>(u), exponent);
        if (value >= axis.lo && value <= axis.hi) {
            units.push_back(u);
            axis.values.push_back(value);
        }
    }

    const double largest = std::max(std::fabs(axis.lo), std::fabs(axis.hi));
    const std::int64_t largestUnits = std::max(std::llabs(firstUnits), std::llabs(lastUnits));
    const std::int64_t spanUnits = lastUnits - firstUnits;
    if (largestUnits >= 1'000'000 && spanUnits > 0) {
        // Offset: the labels count from a round value below the range, one
        // power of ten wider than it, so they stay short.
        std::int64_t round = 1;
        while (round <= spanUnits) round *= 10;
        // Taken from the end nearer zero, so that the labels keep its sign.
        const std::int64_t nearer = firstUnits < 0 ? lastUnits : firstUnits;
        const std::int64_t offset = nearer / round * round;
        for (std::int64_t u : units) {
            axis.labels.push_back(ScaledIntegerText(u - offset, exponent, separator));
        }
        // The offset is a multiple of ten steps: its trailing zeros go.
        std::string base = ScaledIntegerText(offset, exponent, separator);
        if (base.find(separator) != std::string::npos) {
            base.erase(base.find_last_not_of('0') + 1);
            if (base.back() == separator) base.pop_back();
        }
        axis.annotation = base.rfind("\u2212", 0) == 0 ? base : "+" + base;
    } else if (largest >= 1e6 || largest < 1e-3) {
        // Multiplier: one power of ten for the whole axis.
        const int power = static_cast<int>(std::floor(std::log10(largest)));
        for (std::int64_t u : units) {
            axis.labels.push_back(ScaledIntegerText(u, exponent - power, separator));
        }
        axis.annotation = "×" + PowerOfTenText(power);
    } else {
        for (std::int64_t u : units) {
            axis.labels.push_back(ScaledIntegerText(u, exponent, separator));
        }
    }
    return axis;
}

}  // namespace polyfit::plot
