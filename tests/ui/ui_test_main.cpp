// Window tests run on Qt's offscreen platform, with the toolkit's own file
// dialog and its Greek, as the program installs it. Settings go to a scratch
// folder, never to the user's own. A watchdog fails any test in which a modal
// dialog stays open: every dialog a test meets must be one it opened on
// purpose and closes itself.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include "ui/qt_translation.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (GTEST_FLAG_GET(list_tests)) {
        return RUN_ALL_TESTS();  // listing needs no windows
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");  // also when started by hand
    }
    // A desktop's own dialogs would take the place of the toolkit's.
    qunsetenv("QT_QPA_PLATFORMTHEME");
    QStandardPaths::setTestModeEnabled(true);
    QTemporaryDir settings;
    if (!settings.isValid()) {
        return 1;
    }
    for (const auto format : {QSettings::NativeFormat, QSettings::IniFormat}) {
        QSettings::setPath(format, QSettings::UserScope, settings.path());
        QSettings::setPath(format, QSettings::SystemScope, settings.path());
    }
    QApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("polyfit"));
    if (!polyfit::ui::InstallQtTranslation()) {
        return 1;
    }

    QPointer<QWidget> lastModal;
    QTimer watchdog;
    QObject::connect(&watchdog, &QTimer::timeout, [&lastModal] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal != nullptr && modal == lastModal) {
            ADD_FAILURE() << "a modal dialog was left open: " << modal->metaObject()->className();
            if (auto* dialog = qobject_cast<QDialog*>(modal)) {
                dialog->reject();
            } else {
                modal->close();
            }
        }
        lastModal = modal;
    });
    watchdog.start(2000);
    return RUN_ALL_TESTS();
}
