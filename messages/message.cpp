/*
 * Passes message texts to whichever hook is installed, one for messages and one for warnings. Both
 * are process-wide; the scoped classes swap a hook in and put the previous one back on
 * destruction, so nested scopes must end in reverse order.
 */
#include "messages/message.h"

#include <utility>

#include "messages/message_text.h"

namespace polyfit {

namespace {
MessageHook& InstalledHook() {
    static MessageHook hook;
    return hook;
}
MessageHook& InstalledWarningHook() {
    static MessageHook hook;
    return hook;
}
}  // namespace

// Besides swapping the hook, routes each reported Diagnosis through ShowMessage, which turns it
// into text.
ScopedMessageHook::ScopedMessageHook(MessageHook hook)
    : previous_(std::exchange(InstalledHook(), std::move(hook))),
      problems_([](const Diagnosis& problem) { ShowMessage(problem); }) {}

ScopedMessageHook::~ScopedMessageHook() { InstalledHook() = std::move(previous_); }

ScopedWarningHook::ScopedWarningHook(MessageHook hook)
    : previous_(std::exchange(InstalledWarningHook(), std::move(hook))) {}

ScopedWarningHook::~ScopedWarningHook() { InstalledWarningHook() = std::move(previous_); }

void ShowMessage(const std::string& text) {
    // With an empty hook the text is dropped.
    if (const MessageHook& hook = InstalledHook()) hook(text);
}

void ShowWarning(const std::string& text) {
    if (const MessageHook& hook = InstalledWarningHook()) {
        hook(text);
    } else {
        // Without a warning hook, a warning arrives as an ordinary message.
        ShowMessage(text);
    }
}

void ShowMessage(const Diagnosis& problem) { ShowMessage(MessageText(problem)); }

void ShowWarning(const LostDigitsWarning& warning) { ShowWarning(MessageText(warning)); }

}  // namespace polyfit
