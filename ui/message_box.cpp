#include "ui/message_box.h"

#include <QApplication>
#include <QMessageBox>

#include "ui/twips.h"

namespace polyfit::ui {

void ShowMessageBox(const std::string& text) {
    QMessageBox box(QMessageBox::NoIcon, QCoreApplication::applicationName(), ToQString(text),
                    QMessageBox::Ok, QApplication::activeWindow());
    // A path in a message is shown as it is, never read as markup.
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

}  // namespace polyfit::ui
