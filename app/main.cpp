// The program: one fit state for the whole process and the main window.

#include <QApplication>

#include "engine/fit_state.h"
#include "engine/message.h"
#include "report/number_text.h"
#include "ui/form1.h"
#include "ui/message_box.h"
#include "ui/qt_translation.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("polyfit"));
    polyfit::ui::InstallQtTranslation();
    // Finish ends the program, not the last window closed: the help or
    // residuals window alone would leave no way to work on.
    QApplication::setQuitOnLastWindowClosed(false);

    const polyfit::ScopedMessageHook boxes(polyfit::ui::ShowMessageBox);
    polyfit::FitState state;
    // The locale is read once; every number shown uses this separator.
    polyfit::ui::Form1 form1(state, polyfit::DecimalSeparator());
    form1.show();
    return QApplication::exec();
}
