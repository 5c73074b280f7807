/*
 * Converts the computed statistics of a fit into plain lists of points and rows for drawing. The
 * bands are sampled by asking stats::Predict along the X range, while the two residual views are
 * built from the per-observation results alone. Nothing is kept between calls, and the inputs are
 * only read.
 */
#include "plot/statistics_picture.h"

#include <algorithm>
#include <cmath>

#include "stats/distributions.h"

namespace polyfit::plot {

PictureStatistics PictureStatisticsOf(const FitSnapshot& fit, const FitState& state,
                                      const stats::FitStatistics& statistics, bool bands,
                                      bool marks) {
    PictureStatistics picture;
    picture.level = statistics.level;
    if (marks) {
        for (int index : statistics.marked) {
            // The marked list holds indexes into observations; the picture is given the row stored
            // there instead.
            picture.marked.push_back(statistics.observations[static_cast<std::size_t>(index)].row);
        }
    }
    if (!bands || fit.twoVariable || fit.x.empty()) return picture;
    const auto [lo, hi] = std::minmax_element(fit.x.begin(), fit.x.end());
    if (!std::isfinite(*lo) || !std::isfinite(*hi)) return picture;
    for (int k = 0; k <= kBandSamples; ++k) {
        // The last sample takes the maximum itself, so rounding in the formula cannot end the band
        // short of it or past it.
        const double x = k == kBandSamples ? *hi : *lo + (*hi - *lo) * k / kBandSamples;
        const stats::Prediction p = stats::Predict(state, statistics, x, 0.0);
        if (p.confidence) picture.confidence.push_back({x, p.confidence->low, p.confidence->high});
        if (p.prediction) picture.prediction.push_back({x, p.prediction->low, p.prediction->high});
        // With a single distinct X, further samples would only repeat this one.
        if (*lo == *hi) break;
    }
    return picture;
}

ResidualViewData AgainstFittedView(const stats::FitStatistics& statistics) {
    ResidualViewData data{ResidualView::AgainstFitted, {}};
    for (const stats::ObservationStatistics& o : statistics.observations) {
        data.points.push_back({o.row, o.fitted, o.residual, o.marked()});
    }
    return data;
}

ResidualViewData NormalQuantilesView(const stats::FitStatistics& statistics) {
    ResidualViewData data{ResidualView::NormalQuantiles, {}};
    for (const stats::ObservationStatistics& o : statistics.observations) {
        if (o.standardized) data.points.push_back({o.row, 0.0, *o.standardized, o.marked()});
    }
    std::stable_sort(data.points.begin(), data.points.end(),
                     [](const ViewPoint& a, const ViewPoint& b) { return a.y < b.y; });
    const double n = static_cast<double>(data.points.size());
    // For n = 3, a is 3/8 and the first point gets probability 0.625 / 3.25 ≈ 0.192; for n = 20 it
    // gets 0.5 / 20 = 0.025. The result stays strictly between 0 and 1.
    const double a = n <= 10 ? 3.0 / 8.0 : 0.5;
    for (std::size_t i = 0; i < data.points.size(); ++i) {
        data.points[i].x =
            stats::NormalQuantile((static_cast<double>(i + 1) - a) / (n + 1 - 2 * a));
    }
    return data;
}

}  // namespace polyfit::plot
