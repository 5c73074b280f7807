/*
 * Turns an observation's σ into one vertical polyline from centre − σ to centre + σ, mapped by the
 * caller's x and y, once DrawsErrorBars has accepted the fit.
 */
#include "plot/error_bars.h"

#include <cmath>

namespace polyfit::plot {

bool DrawsErrorBars(const FitSnapshot& fit) {
    // The size test is what lets AddErrorBars index sigma by observation. 500 observations still
    // get bars, 501 get none.
    return !fit.sigma.empty() && fit.sigma.size() == fit.size() && fit.size() <= kMostErrorBars;
}

void AddErrorBars(const FitSnapshot& fit, const std::vector<double>& along,
                  const std::vector<double>& centre, const std::function<double(double)>& x,
                  const std::function<double(double)>& y, Color color,
                  std::vector<Polyline>& lines) {
    if (!DrawsErrorBars(fit)) return;
    // Half a cap's width, added after x has mapped the abscissa and so independent of the data's
    // scale; 0 means no caps.
    const double cap = fit.size() <= kMostCappedBars ? 3.0 : 0.0;
    for (std::size_t i = 0; i < fit.size(); ++i) {
        const double low = centre[i] - fit.sigma[i];
        const double high = centre[i] + fit.sigma[i];
        if (!std::isfinite(along[i]) || !std::isfinite(low) || !std::isfinite(high)) continue;
        const double at = x(along[i]);
        const double top = y(high);
        const double bottom = y(low);
        Polyline bar{"errorbar", {}, color, 1.0, Stroke::Solid};
        if (cap > 0.0) {
            // One path: the top cap, down the bar, the bottom cap.
            bar.points = {{at - cap, top}, {at + cap, top}, {at, top},
                          {at, bottom}, {at - cap, bottom}, {at + cap, bottom}};
        } else {
            bar.points = {{at, top}, {at, bottom}};
        }
        lines.push_back(std::move(bar));
    }
}

}  // namespace polyfit::plot
