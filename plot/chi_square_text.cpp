#include "plot/chi_square_text.h"

#include <cmath>

#include "numbers/rounded_text.h"

namespace polyfit::plot {

std::string ChiSquareText(const stats::ChiSquare& chi, char separator, const std::string& joint) {
    std::string text = "χ² = " + SignificantText(chi.chiSquare, 3, separator);
    text += joint + "ν = " + std::to_string(chi.degrees);
    if (chi.degrees > 0) {
        text += joint + "χ²/ν = " + SignificantText(chi.reduced, 3, separator);
        // Two digits of a P just below 1 would read 1.00, a certainty; and
        // where two digits would read as a bound of the verdict, a third
        // tells on which side of it P lies.
        const double p = chi.probability;
        const std::string twoDigits = SignificantText(p, 2, '.');
        const bool nearBound = twoDigits == SignificantText(stats::kTooLargeBelow, 2, '.') ||
                               twoDigits == SignificantText(stats::kTooSmallAbove, 2, '.');
        text += joint + (p > 0.995 ? "P > 0" + std::string(1, separator) + "99"
                                   : "P = " + SignificantText(p, nearBound ? 3 : 2, separator));
    }
    return text;
}

}  // namespace polyfit::plot
