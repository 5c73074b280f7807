/*
 * Texts go out through two process-wide slots, each a function-local static built empty on first
 * use, so a hook can be installed even during static initialisation.
 */
#include "engine/message.h"

#include <utility>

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

MessageHook SetMessageHook(MessageHook hook) {
    return std::exchange(InstalledHook(), std::move(hook));
}

MessageHook SetWarningHook(MessageHook hook) {
    return std::exchange(InstalledWarningHook(), std::move(hook));
}

void ShowMessage(const std::string& text) {
    // The hook runs in place, not from a copy, so it must not replace itself while running.
    if (const MessageHook& hook = InstalledHook()) hook(text);
}

void ShowWarning(const std::string& text) {
    if (const MessageHook& hook = InstalledWarningHook()) {
        hook(text);
    } else {
        ShowMessage(text);
    }
}

}  // namespace polyfit
