#include "ui/message_box.h"

#include <utility>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

#include "ui/qt_text.h"
#include "ui/texts.h"

namespace polyfit::ui {

namespace {

QuestionHook& InstalledQuestionHook() {
    static QuestionHook hook;
    return hook;
}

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

}  // namespace

void ShowMessageBox(const std::string& text) { ShowBox(QMessageBox::Information, text); }

void ShowWarningBox(const std::string& text) { ShowBox(QMessageBox::Warning, text); }

bool AskQuestion(const std::string& text, std::string_view action) {
    const QuestionHook& hook = InstalledQuestionHook();
    return hook && hook(text, action);
}

bool AskWithQuestionBox(const std::string& text, std::string_view action) {
    QMessageBox box(QMessageBox::Question, QCoreApplication::applicationName(), ToQString(text),
                    QMessageBox::NoButton, QApplication::activeWindow());
    SetUp(box, text);
    QPushButton* yes = box.addButton(ToQString(action), QMessageBox::AcceptRole);
    QPushButton* no = box.addButton(ToQString(kCancelAnswer), QMessageBox::RejectRole);
    box.setDefaultButton(no);
    box.setEscapeButton(no);
    box.exec();
    return box.clickedButton() == yes;
}

ScopedQuestionHook::ScopedQuestionHook(QuestionHook hook)
    : previous_(std::exchange(InstalledQuestionHook(), std::move(hook))) {}

ScopedQuestionHook::~ScopedQuestionHook() { InstalledQuestionHook() = std::move(previous_); }

}  // namespace polyfit::ui
