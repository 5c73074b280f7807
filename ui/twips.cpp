#include "ui/twips.h"

#include <algorithm>

#include <QScreen>
#include <QWidget>

#include "ui/fonts.h"

namespace polyfit::ui {

int TwipsToPixels(int twips, int dpi) {
    // Exact integer rounding: the results must not depend on the order in
    // which the controls are laid out.
    const long long scaled = static_cast<long long>(twips) * dpi;
    return static_cast<int>((scaled + kTwipsPerInch / 2) / kTwipsPerInch);
}

QRect TwipsRect(const QWidget& widget, int left, int top, int width, int height) {
    const int dpiX = widget.logicalDpiX();
    const int dpiY = widget.logicalDpiY();
    return QRect(TwipsToPixels(left, dpiX), TwipsToPixels(top, dpiY), TwipsToPixels(width, dpiX),
                 TwipsToPixels(height, dpiY));
}

void SetUpFixedWindow(QWidget& window, int width, int height) {
    window.setFixedSize(TwipsToPixels(width, window.logicalDpiX()),
                        TwipsToPixels(height, window.logicalDpiY()));
    window.setFont(ControlFont());
    // No maximise button either: the layout never adapts to a larger area.
    window.setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint);
}

void PlaceInsideScreen(QWidget& window, const QWidget& beside) {
    const QScreen* screen = beside.screen();
    if (screen == nullptr) return;
    const QRect area = screen->availableGeometry();
    // The frame the window manager adds is not known before the first
    // showing; the room of a usual title bar and border is kept for it.
    const QSize frame(window.frameGeometry().size() - window.geometry().size());
    const int width = window.width() + (frame.width() > 0 ? frame.width() : 16);
    const int height = window.height() + (frame.height() > 0 ? frame.height() : 40);
    const QPoint wanted = beside.frameGeometry().topLeft() + QPoint(40, 40);
    const int x = std::max(area.left(), std::min(wanted.x(), area.right() + 1 - width));
    const int y = std::max(area.top(), std::min(wanted.y(), area.bottom() + 1 - height));
    window.move(x, y);
}

}  // namespace polyfit::ui
