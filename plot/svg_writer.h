#pragma once

// The scene as an SVG document: the same shapes in the same order as the
// window paints them, one <circle> per marker, grouped by role
// (<g class="observations">, <g class="residuals">), so the file both
// prints well and can be checked.

#include <string>

#include "plot/scene.h"

namespace polyfit::plot {

std::string RenderSvg(const Scene& scene);

}  // namespace polyfit::plot
