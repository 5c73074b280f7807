#pragma once

// Every place and size of a control is kept in twips, 1/1440 inch, so that
// the windows keep their proportions at any screen resolution: 15 twips make
// one pixel at 96 DPI.

#include <string_view>

#include <QFont>
#include <QRect>
#include <QString>

class QWidget;

namespace polyfit::ui {

constexpr int kTwipsPerInch = 1440;

// Rounded to the nearest pixel at dpi dots per inch.
int TwipsToPixels(int twips, int dpi);

// A rectangle given in twips, in pixels of the widget's logical DPI.
QRect TwipsRect(const QWidget& widget, int left, int top, int width, int height);

// Sets up a top-level window of fixed layout: its client area fixed at
// width × height twips, the font its controls were laid out for, and a frame
// without a maximise button.
void SetUpFixedWindow(QWidget& window, int width, int height);

// The narrow 8-point face the controls were laid out for.
QFont ControlFont();

// The help text's face: the same narrow face at 7.5 points, so that the
// model line, the widest, fits the help window's width. Fonts snap to whole
// pixels: 10 pixels at 96 DPI, 15 at 144 and 20 at 192, each line a 30th of
// the width short of the edge; at 8 points it would run past it at all three.
QFont HelpTextFont();

// Every text of the program is UTF-8.
inline QString ToQString(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace polyfit::ui
