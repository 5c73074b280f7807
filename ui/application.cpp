#include "ui/application.h"

#include <QDirIterator>
#include <QGuiApplication>
#include <QIcon>

namespace polyfit::ui {

void IdentifyApplication() {
    // Also the window class that the desktop entry's StartupWMClass names.
    QCoreApplication::setApplicationName(QStringLiteral("polyfit"));
    QGuiApplication::setDesktopFileName(kApplicationId);
    QIcon icon;
    for (QDirIterator sizes(QStringLiteral(":/icons")); sizes.hasNext();) {
        icon.addFile(sizes.next());
    }
    QGuiApplication::setWindowIcon(icon);
}

}  // namespace polyfit::ui
