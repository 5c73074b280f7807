#include "ui/fonts.h"

namespace polyfit::ui {

QFont ControlFont() {
    // The controls are sized for a narrow 8-point dialog font: at the
    // toolkit's usual 9 or 10 points of a wide face the longer captions would
    // be cut off. Where the condensed face is missing, the nearest sans-serif
    // face stands in.
    QFont font(QStringLiteral("DejaVu Sans Condensed"));
    font.setPointSizeF(8);
    return font;
}

QFont HelpTextFont() {
    QFont font = ControlFont();
    font.setPointSizeF(7.5);
    return font;
}

}  // namespace polyfit::ui
