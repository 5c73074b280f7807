#pragma once

// The modal message boxes that the program installs as the message hooks:
// the text, one OK button and the application's name as caption; a warning
// has the warning icon.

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

}  // namespace polyfit::ui
