#include "stats/fit_statistics.h"

#include <cmath>

namespace polyfit::stats {

FitStatistics StatisticsOf(const FitState& /*state*/, const StatisticsOptions& options) {
    FitStatistics s;
    s.level = options.level;
    return s;
}

Prediction Predict(const FitState& /*state*/, const FitStatistics& /*s*/, double x, double y,
                   std::optional<double> /*newSigma*/) {
    Prediction p;
    p.x = x;
    p.y = y;
    return p;
}

bool OfferedLevel(double level) { return level == 0.90 || level == 0.95 || level == 0.99; }

}  // namespace polyfit::stats
