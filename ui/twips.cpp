#include "ui/twips.h"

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

}  // namespace polyfit::ui
