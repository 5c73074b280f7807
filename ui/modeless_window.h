#pragma once

// What the modeless, resizable windows share: Escape closes them, no button
// is a default one, and each opens where the student last left it, or the
// first time at its own size within the screen.

#include <QSize>
#include <QString>
#include <QWidget>

namespace polyfit::ui {

void SetUpModelessWindow(QWidget& window, const QString& geometryKey, QSize firstSize);

}  // namespace polyfit::ui
