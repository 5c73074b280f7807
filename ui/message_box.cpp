#include "ui/message_box.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

#include "ui/data_texts.h"
#include "ui/qt_text.h"

namespace polyfit::ui {

namespace {
// A screen reader meets the box as an alert that holds the text: named by
// the program, described by the whole message, so that it is read out with
// the box and not only its button.
void SetUp(QMessageBox& box, const std::string& text) {
    // A path in a message is shown as it is, never read as markup.
    box.setTextFormat(Qt::PlainText);
    box.setAccessibleName(QCoreApplication::applicationName());
    box.setAccessibleDescription(ToQString(text));
}

void ShowBox(QMessageBox::Icon icon, const std::string& text) {
    QMessageBox box(icon, QCoreApplication::applicationName(), ToQString(text), QMessageBox::Ok,
                    QApplication::activeWindow());
    SetUp(box, text);
    box.exec();
}

bool AskWithBox(const std::string& text) {
    QMessageBox box(QMessageBox::Question, QCoreApplication::applicationName(), ToQString(text),
                    QMessageBox::NoButton, QApplication::activeWindow());
    SetUp(box, text);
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

void ShowMessageBox(const std::string& text) { ShowBox(QMessageBox::Information, text); }

void ShowWarningBox(const std::string& text) { ShowBox(QMessageBox::Warning, text); }

bool AskQuestion(const std::string& text) { return Questions() ? Questions()(text) : false; }

ScopedQuestionHook::ScopedQuestionHook(QuestionHook hook) : previous_(std::move(Questions())) {
    Questions() = std::move(hook);
}

ScopedQuestionHook::~ScopedQuestionHook() { Questions() = std::move(previous_); }

}  // namespace polyfit::ui
