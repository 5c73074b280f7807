#pragma once

// The modal message box that the program installs as the message hook: the
// text, one OK button and the application's name as caption.

#include <string>

#include "messages/message.h"

namespace polyfit::ui {

void ShowMessageBox(const std::string& text);

}  // namespace polyfit::ui
