#pragma once

// The engine never draws anything: it hands every text meant for the user to
// one hook, which the windows replace with a modal message box, the batch
// command with standard error, and tests with a recorder. A warning about
// results that were shown all the same goes to a hook of its own where one
// is installed (the windows show it in a warning box), to the message hook
// otherwise.

#include <functional>
#include <string>
#include <utility>

namespace polyfit {

using MessageHook = std::function<void(const std::string& text)>;

// Installs the hook and returns the one it replaces. An empty hook drops texts.
MessageHook SetMessageHook(MessageHook hook);
// The same for warnings; an empty hook sends them to the message hook.
MessageHook SetWarningHook(MessageHook hook);

// Installs a hook for as long as it lives and then puts back the one it
// replaced, however the scope is left: a test or a quiet run can never leave
// its hook behind.
template <MessageHook (*Set)(MessageHook)>
class ScopedHook {
  public:
    explicit ScopedHook(MessageHook hook) : previous_(Set(std::move(hook))) {}
    ~ScopedHook() { Set(std::move(previous_)); }
    ScopedHook(const ScopedHook&) = delete;
    ScopedHook& operator=(const ScopedHook&) = delete;

  private:
    MessageHook previous_;
};
using ScopedMessageHook = ScopedHook<SetMessageHook>;
using ScopedWarningHook = ScopedHook<SetWarningHook>;

// Shows the text (UTF-8) through the installed hook and returns when the
// user has dismissed it.
void ShowMessage(const std::string& text);
void ShowWarning(const std::string& text);

}  // namespace polyfit
