#pragma once

// The modal message boxes that the program installs as the message hooks:
// the text, one OK button and the application's name as caption, with the
// information icon, a warning with the warning icon.

#include <functional>
#include <string>

#include "messages/message.h"

namespace polyfit::ui {

void ShowMessageBox(const std::string& text);
void ShowWarningBox(const std::string& text);

// Installs both boxes for as long as it lives.
class MessageBoxes {
  public:
    MessageBoxes() : messages_(ShowMessageBox), warnings_(ShowWarningBox) {}

  private:
    ScopedMessageHook messages_;
    ScopedWarningHook warnings_;
};

// A question with «Ναι» and «Όχι», «Όχι» the default; true for «Ναι». A
// test answers through a hook of its own instead, for as long as it lives.
bool AskQuestion(const std::string& text);
using QuestionHook = std::function<bool(const std::string& text)>;
class ScopedQuestionHook {
  public:
    explicit ScopedQuestionHook(QuestionHook hook);
    ~ScopedQuestionHook();
    ScopedQuestionHook(const ScopedQuestionHook&) = delete;
    ScopedQuestionHook& operator=(const ScopedQuestionHook&) = delete;

  private:
    QuestionHook previous_;
};

}  // namespace polyfit::ui
