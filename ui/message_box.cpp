#include "ui/message_box.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

#include "ui/data_texts.h"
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

bool AskWithBox(const std::string& text) {
    QMessageBox box(QMessageBox::Question, QCoreApplication::applicationName(), ToQString(text),
                    QMessageBox::NoButton, QApplication::activeWindow());
    box.setTextFormat(Qt::PlainText);
    QPushButton* yes = box.addButton(ToQString(kYesButton), QMessageBox::YesRole);
    QPushButton* no = box.addButton(ToQString(kNoButton), QMessageBox::NoRole);
    box.setDefaultButton(no);
    box.setEscapeButton(no);
    box.exec();
    return box.clickedButton() == yes;
}

QuestionHook& Questions() {
    static QuestionHook hook = AskWithBox;
    return hook;
}
}  // namespace

void ShowMessageBox(const std::string& text) { ShowBox(QMessageBox::NoIcon, text); }

void ShowWarningBox(const std::string& text) { ShowBox(QMessageBox::Warning, text); }

bool AskQuestion(const std::string& text) { return Questions() ? Questions()(text) : false; }

ScopedQuestionHook::ScopedQuestionHook(QuestionHook hook) : previous_(std::move(Questions())) {
    Questions() = std::move(hook);
}

ScopedQuestionHook::~ScopedQuestionHook() { Questions() = std::move(previous_); }

}  // namespace polyfit::ui
