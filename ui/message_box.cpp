#include "ui/message_box.h"

#include <QApplication>
#include <QMessageBox>

#include "ui/qt_text.h"

namespace polyfit::ui {

namespace {
void ShowBox(QMessageBox::Icon icon, const std::string& text) {
    QMessageBox box(icon, QCoreApplication::applicationName(), ToQString(text), QMessageBox::Ok,
                    QApplication::activeWindow());
    // A path in a message is shown as it is, never read as markup.
    box.setTextFormat(Qt::PlainText);
    box.exec();
}
}  // namespace

void ShowMessageBox(const std::string& text) { ShowBox(QMessageBox::NoIcon, text); }

void ShowWarningBox(const std::string& text) { ShowBox(QMessageBox::Warning, text); }

}  // namespace polyfit::ui
