#pragma once

// What the statistics of a fit add to its picture: the bands along the
// curve, the observations that stand out, and the two views of the
// residuals. The picture itself knows no statistics; these turn them into
// its plain inputs.

#include "engine/fit_state.h"
#include "plot/scene.h"
#include "plot/snapshot.h"
#include "stats/fit_statistics.h"

namespace polyfit::plot {

// Band points across the X range of a one-variable fit: enough for a smooth
// outline at any width the window reaches.
inline constexpr int kBandSamples = 240;

// With `bands`, the confidence and prediction bands of `fit` (one variable
// only) at the statistics' level, from stats::Predict over `state`, the
// fit's own state; with `marks`, the observations the statistics mark.
PictureStatistics PictureStatisticsOf(const FitSnapshot& fit, const FitState& state,
                                      const stats::FitStatistics& statistics, bool bands,
                                      bool marks);

// The residuals against the fitted values, every observation.
ResidualViewData AgainstFittedView(const stats::FitStatistics& statistics);
// The standardized residuals in ascending order against the normal
// quantiles at R's ppoints(n); an observation without a standardized
// residual (leverage 1, ν = 0) is left out.
ResidualViewData NormalQuantilesView(const stats::FitStatistics& statistics);

}  // namespace polyfit::plot
