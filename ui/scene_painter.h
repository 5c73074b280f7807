#pragma once

// Paints a plot scene with QPainter: on the screen, into a QImage for PNG
// and the clipboard, and into a QPdfWriter for PDF. The same shapes in the
// same order as the SVG writer writes them.

#include "plot/scene.h"

class QPainter;

namespace polyfit::ui {

// One scene unit is one logical unit of the painter: scale the painter for
// pixels at another density.
void PaintScene(QPainter& painter, const plot::Scene& scene);

}  // namespace polyfit::ui
