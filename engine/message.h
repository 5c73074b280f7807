#pragma once

// The engine never draws anything: it hands every text meant for the user to
// one hook, which the windows replace with a modal message box, the batch
// command with standard error, and tests with a recorder.

#include <functional>
#include <string>

namespace polyfit {

using MessageHook = std::function<void(const std::string& text)>;

// Installs the hook and returns the one it replaces. An empty hook drops texts.
MessageHook SetMessageHook(MessageHook hook);

// Shows the text (UTF-8) through the installed hook and returns when the
// user has dismissed it.
void ShowMessage(const std::string& text);

}  // namespace polyfit
