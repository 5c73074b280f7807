#pragma once

// The ±σ of every observation as a bar through its marker, in the upper
// panel and in the residual strip alike, when the file gave σ.

#include <cstddef>
#include <functional>
#include <vector>

#include "plot/scene.h"

namespace polyfit::plot {

// Beyond this many observations bars would only hide the markers and each
// other; a fit of more draws none.
constexpr std::size_t kMostErrorBars = 500;
// Beyond this many the bars lose their caps, which would run together.
constexpr std::size_t kMostCappedBars = 100;

bool DrawsErrorBars(const FitSnapshot& fit);

// Observation i's bar from centre[i] − σ to centre[i] + σ at along[i], both in
// data units, mapped by x and y; every bar whose ends are not finite is left
// out. Appended to `lines` with the role "errorbar".
void AddErrorBars(const FitSnapshot& fit, const std::vector<double>& along,
                  const std::vector<double>& centre, const std::function<double(double)>& x,
                  const std::function<double(double)>& y, Color color,
                  std::vector<Polyline>& lines);

}  // namespace polyfit::plot
