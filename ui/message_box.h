#pragma once

// The modal message box behind ShowMessage: the text, one OK button and the
// application's name as caption.

#include <string>

#include "engine/message.h"

namespace polyfit::ui {

void ShowMessageBox(const std::string& text);

// Routes every ShowMessage to ShowMessageBox; returns the hook it replaces.
MessageHook InstallMessageBox();

}  // namespace polyfit::ui
