// The running program is tied to its menu entry: the desktop file name, the
// window class the entry names, and the icon of its windows.

#include <gtest/gtest.h>

#include <QFile>
#include <QGuiApplication>
#include <QIcon>
#include <QSettings>

#include "ui/application.h"
#include "ui/form2.h"

namespace polyfit::ui {
namespace {

TEST(Application, is_known_by_its_desktop_entry_and_carries_its_icon) {
    IdentifyApplication();
    EXPECT_EQ(QGuiApplication::desktopFileName(), QStringLiteral("org.polyfit.Polyfit"));

    const QString entry =
        QStringLiteral(POLYFIT_DESKTOP_DIR "/") + kApplicationId + QStringLiteral(".desktop");
    ASSERT_TRUE(QFile::exists(entry)) << entry.toStdString();
    QSettings desktop(entry, QSettings::IniFormat);
    desktop.beginGroup(QStringLiteral("Desktop Entry"));
    EXPECT_EQ(desktop.value(QStringLiteral("Icon")).toString(), kApplicationId);
    // X11 gives the windows the application's name as their class.
    EXPECT_EQ(desktop.value(QStringLiteral("StartupWMClass")).toString(),
              QCoreApplication::applicationName());

    const Form2 window('.');
    const QIcon icon = window.windowIcon();
    for (const int size : {16, 32, 48, 128}) {
        EXPECT_TRUE(icon.availableSizes().contains(QSize(size, size))) << size;
    }
    const QImage drawn = icon.pixmap(48, 48).toImage();
    ASSERT_FALSE(drawn.isNull());
    EXPECT_GT(qAlpha(drawn.pixel(24, 24)), 0) << "the drawing, not an empty square";
}

}  // namespace
}  // namespace polyfit::ui
