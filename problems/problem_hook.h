#pragma once

// The lower layers never show anything: they raise each problem through one
// hook, which the windows and the batch command replace with one that puts
// it into words (messages/message.h), and tests with a recorder.

#include <functional>
#include <utility>

#include "problems/diagnosis.h"

namespace polyfit {

using ProblemHook = std::function<void(const Diagnosis& problem)>;

// Installs the hook and returns the one it replaces. An empty hook drops problems.
ProblemHook SetProblemHook(ProblemHook hook);

// Installs a hook for as long as it lives and then puts back the one it
// replaced, however the scope is left.
class ScopedProblemHook {
  public:
    explicit ScopedProblemHook(ProblemHook hook) : previous_(SetProblemHook(std::move(hook))) {}
    ~ScopedProblemHook() { SetProblemHook(std::move(previous_)); }
    ScopedProblemHook(const ScopedProblemHook&) = delete;
    ScopedProblemHook& operator=(const ScopedProblemHook&) = delete;

  private:
    ProblemHook previous_;
};

// Hands the problem to the installed hook and returns when the user has
// dismissed what it showed.
void RaiseProblem(const Diagnosis& problem);

}  // namespace polyfit
