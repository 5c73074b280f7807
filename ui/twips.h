#pragma once

// Every place and size of a control is kept in twips, 1/1440 inch, so that
// the windows keep their proportions at any screen resolution: 15 twips make
// one pixel at 96 DPI.

#include <QRect>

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

// Places a window of fixed size about to open beside `beside`, a little
// below and right of its top left corner, and wholly inside the available
// area of its screen, so that no part, its buttons least of all, opens
// below the screen's edge or under a panel. Where the window is larger than
// the area, its top left corner stays in sight.
void PlaceInsideScreen(QWidget& window, const QWidget& beside);

}  // namespace polyfit::ui
