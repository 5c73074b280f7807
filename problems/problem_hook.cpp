/*
 * Keeps one hook for the whole program in a function-local static, which SetProblemHook swaps and
 * RaiseProblem calls; an empty one drops problems.
 */
#include "problems/problem_hook.h"

#include <utility>

namespace polyfit {

namespace {
ProblemHook& InstalledHook() {
    static ProblemHook hook;
    return hook;
}
}  // namespace

ProblemHook SetProblemHook(ProblemHook hook) {
    return std::exchange(InstalledHook(), std::move(hook));
}

void RaiseProblem(const Diagnosis& problem) {
    if (const ProblemHook& hook = InstalledHook()) hook(problem);
}

}  // namespace polyfit
