/*
 * Gives a window its close key, its keyboard rules and its stored place and size; storing them
 * again is left to the window.
 */
#include "ui/modeless_window.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QShortcut>

#include "ui/common_dialog.h"
#include "ui/keyboard.h"
#include "ui/window_role.h"

namespace polyfit::ui {

void SetUpModelessWindow(QWidget& window, const QString& geometryKey, QSize firstSize) {
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), &window);
    QObject::connect(escape, &QShortcut::activated, &window, &QWidget::close);
    SetUpKeyboard(window);
    PresentWindowsAsWindows();

    const QByteArray geometry = UserSettings().value(geometryKey).toByteArray();
    if (geometry.isEmpty() || !window.restoreGeometry(geometry)) {
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            // With 1000 × 780 asked and 1366 × 728 available, the limit is 1229 × 655, so the
            // window opens at 1000 × 655.
            firstSize = firstSize.boundedTo(screen->availableSize() * 0.9);
        }
        window.resize(firstSize.expandedTo(window.minimumSize()));
    }
}

}  // namespace polyfit::ui
