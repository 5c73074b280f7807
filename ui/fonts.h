#pragma once

// The faces the windows were laid out for.

#include <QFont>

namespace polyfit::ui {

// The narrow 8-point face the controls were laid out for.
QFont ControlFont();

// The help text's face: the same narrow face at 7.5 points, so that the
// model line, the widest, fits the help window's width. Fonts snap to whole
// pixels: 10 pixels at 96 DPI, 15 at 144 and 20 at 192, each line a 30th of
// the width short of the edge; at 8 points it would run past it at all three.
QFont HelpTextFont();

}  // namespace polyfit::ui
