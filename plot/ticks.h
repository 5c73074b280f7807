#pragma once

// The ticks of one axis at round values: the step is 1, 2 or 5 × 10^k, the
// smallest of them that covers the data in at most the intervals the axis
// has room for; the axis reaches out to whole steps on both sides, or ends
// where the data do.
//
// Labels are written from whole multiples of the step, never from the sums
// of doubles, so no label carries a spurious digit. Three forms:
//   plain        0, 0.2, 0.4 …
//   multiplier   a common power of ten beside the axis ("×10⁻⁹") when the
//                values are below 1E-3 or from 1E+6 up;
//   offset       a small range far from zero (1 000 000 … 1 000 001) as
//                0, 0.2 … beside "+1000000", instead of long numbers.

#include <cstdint>
#include <string>
#include <vector>

namespace polyfit::plot {

struct AxisTicks {
    double lo = 0.0;  // the axis's ends: they hold every value given
    double hi = 1.0;
    std::vector<double> values;  // ascending, within [lo, hi]
    std::vector<std::string> labels;
    // "" or what the labels lack: "×10⁻⁹" or "+1000000".
    std::string annotation;
};

enum class AxisEnds {
    WholeSteps,  // the axis reaches out to the next tick on both sides
    AsGiven,     // the axis ends where the range does; ticks fall inside
};

// maxIntervals: how many steps the axis has room for (at least 1). A range
// of one value only is widened around it; a range that is not finite gives
// an axis from 0 to 1 without ticks.
AxisTicks ChooseTicks(double dataMin, double dataMax, int maxIntervals, char separator,
                      AxisEnds ends = AxisEnds::WholeSteps);

}  // namespace polyfit::plot
