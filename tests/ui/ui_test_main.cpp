// Window tests run on Qt's offscreen platform. A watchdog fails any test in
// which a modal dialog stays open: every dialog a test meets must be one it
// opened on purpose and closes itself.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTimer>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (GTEST_FLAG_GET(list_tests)) {
        return RUN_ALL_TESTS();  // listing needs no windows
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");  // also when started by hand
    }
    QApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("polyfit"));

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
