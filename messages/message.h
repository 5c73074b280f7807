#pragma once

// Where texts meet the user: the windows install a modal message box here,
// the batch command standard error, and tests a recorder. For as long as such
// a hook is installed, every problem the lower layers raise is put into words
// and shown through it. A warning about results that were shown all the same
// goes to a hook of its own where one is installed (the windows show it in a
// warning box), to the message hook otherwise.

#include <functional>
#include <string>

#include "engine/condition.h"
#include "problems/problem_hook.h"

namespace polyfit {

using MessageHook = std::function<void(const std::string& text)>;

// Installs the hook for texts, and a problem hook that words each problem
// for it, for as long as it lives; then puts back the hooks it replaced,
// however the scope is left: a test or a quiet run can never leave its hook
// behind. An empty hook drops texts and problems alike.
class ScopedMessageHook {
  public:
    explicit ScopedMessageHook(MessageHook hook);
    ~ScopedMessageHook();
    ScopedMessageHook(const ScopedMessageHook&) = delete;
    ScopedMessageHook& operator=(const ScopedMessageHook&) = delete;

  private:
    MessageHook previous_;
    ScopedProblemHook problems_;
};

// The same for warnings, for as long as it lives; an empty hook sends them
// to the message hook.
class ScopedWarningHook {
  public:
    explicit ScopedWarningHook(MessageHook hook);
    ~ScopedWarningHook();
    ScopedWarningHook(const ScopedWarningHook&) = delete;
    ScopedWarningHook& operator=(const ScopedWarningHook&) = delete;

  private:
    MessageHook previous_;
};

// Shows the text (UTF-8) through the installed hook and returns when the
// user has dismissed it.
void ShowMessage(const std::string& text);
void ShowWarning(const std::string& text);

// Shows the text of the problem, or of the warning.
void ShowMessage(const Diagnosis& problem);
void ShowWarning(const LostDigitsWarning& warning);

}  // namespace polyfit
