#pragma once

// The modal message boxes that the program installs as the message hooks:
// the text, one OK button and the application's name as caption, with the
// information icon, a warning with the warning icon; and the questions the
// windows ask before they do what cannot be undone.

#include <functional>
#include <string>
#include <string_view>

#include "messages/message.h"

namespace polyfit::ui {

void ShowMessageBox(const std::string& text);
void ShowWarningBox(const std::string& text);

// A question with two answers: `action`, the button that does it, and
// «Άκυρο»; true when the user chose the action.
using QuestionHook = std::function<bool(const std::string& text, std::string_view action)>;

// Asks through the installed hook; without one the answer is no, which
// changes nothing.
bool AskQuestion(const std::string& text, std::string_view action);

// The question as a modal box, «Άκυρο» its default button: Enter or Escape
// keeps things as they are.
bool AskWithQuestionBox(const std::string& text, std::string_view action);

// Installs the hook for as long as it lives, then puts back the one it
// replaced.
class ScopedQuestionHook {
  public:
    explicit ScopedQuestionHook(QuestionHook hook);
    ~ScopedQuestionHook();
    ScopedQuestionHook(const ScopedQuestionHook&) = delete;
    ScopedQuestionHook& operator=(const ScopedQuestionHook&) = delete;

  private:
    QuestionHook previous_;
};

// Installs the boxes for as long as it lives.
class MessageBoxes {
  public:
    MessageBoxes()
        : messages_(ShowMessageBox), warnings_(ShowWarningBox), questions_(AskWithQuestionBox) {}

  private:
    ScopedMessageHook messages_;
    ScopedWarningHook warnings_;
    ScopedQuestionHook questions_;
};

}  // namespace polyfit::ui
