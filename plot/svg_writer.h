#pragma once

// The scene as an SVG document: the same shapes in the same order as the
// window paints them, one <circle> per marker, grouped by role
// (<g class="observations">, <g class="residuals">), so the file both
// prints well and can be checked.

#include <string>

#include "plot/scene.h"

namespace polyfit::plot {

std::string RenderSvg(const Scene& scene);

// A coordinate as the SVG writes it: rounded to a hundredth of a unit, in
// the shortest form that reads back as that hundredth, with '.' whatever
// the locale ("12.5", "-3", "0.07").
void AppendCoordinate(std::string& out, double value);

}  // namespace polyfit::plot
