#pragma once

// The engine never draws anything: it hands every text meant for the user to
// one hook, which the windows replace with a modal message box, the batch
// command with standard error, and tests with a recorder.

#include <functional>
#include <string>
#include <utility>

namespace polyfit {

using MessageHook = std::function<void(const std::string& text)>;

// Installs the hook and returns the one it replaces. An empty hook drops texts.
MessageHook SetMessageHook(MessageHook hook);

// Installs a hook for as long as it lives and then puts back the one it
// replaced, however the scope is left: a test or a quiet run can never leave
// its hook behind.
class ScopedMessageHook {
  public:
    explicit ScopedMessageHook(MessageHook hook) : previous_(SetMessageHook(std::move(hook))) {}
    ~ScopedMessageHook() { SetMessageHook(std::move(previous_)); }
    ScopedMessageHook(const ScopedMessageHook&) = delete;
    ScopedMessageHook& operator=(const ScopedMessageHook&) = delete;

  private:
    MessageHook previous_;
};

// Shows the text (UTF-8) through the installed hook and returns when the
// user has dismissed it.
void ShowMessage(const std::string& text);

}  // namespace polyfit
