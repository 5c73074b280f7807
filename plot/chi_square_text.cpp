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
        // near 5 % and 95 %, where the meaning changes, a third digit tells
        // on which side it lies.
        const double p = chi.probability;
        const bool nearBound = (p > 0.0495 && p < 0.0505) || (p > 0.945 && p < 0.955);
        text += joint + (p > 0.995 ? "P > 0" + std::string(1, separator) + "99"
                                   : "P = " + SignificantText(p, nearBound ? 3 : 2, separator));
    }
    return text;
}

}  // namespace polyfit::plot
