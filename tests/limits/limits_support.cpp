/*
 * Runs one computation on a file, records its outcome, and builds two starting points for tests: a
 * fitted state and a file of n records. FittedState goes through Compute itself, so a fit that
 * fails already shows there. The scoped message hook must be in place before RunAdjustment, or its
 * messages would be missed.
 */
#include "tests/limits/limits_support.h"

#include <gtest/gtest.h>

#include "engine/adjustment.h"
#include "engine/message.h"

namespace polyfit::limits {

Run Compute(FitState& state, const std::string& path, const std::vector<int>& terms) {
    Run run;
    const ScopedMessageHook recorder(
        [&](const std::string& text) { run.messages.push_back(text); });
    state.InputPath = path;
    for (int k = 1; k <= kTermCount; ++k) SetTermSelected(state, k, false);
    for (int k : terms) SetTermSelected(state, k, true);
    std::int16_t u = CountSelectedTerms(state);
    // Copied after the path and terms are set, so a later difference from state comes from the run
    // alone.
    run.before = state;
    run.diagnosis = RunAdjustment(state, u);
    return run;
}

FitState FittedState(const ScratchFolder& folder) {
    FitState state;
    ResetOnLoad(state);
    const Run run =
        Compute(state, folder.Write("previous.txt", "Πριν\n1\n1, 1\n2, 3\n3, 4\n999, 0\n"), {1, 2});
    EXPECT_TRUE(run.diagnosis.ok()) << MessageText(run.diagnosis);
    return state;
}

std::string RecordsFile(int n) {
    std::string text = "Πολλές\n1\n";
    text.reserve(16 * static_cast<std::size_t>(n) + 32);
    // The first number stays within 0 to 96, so no record can be taken for the 999 terminator.
    for (int i = 1; i <= n; ++i) {
        text += std::to_string(i % 97);
        text += ", ";
        text += std::to_string(i % 89);
        text += '\n';
    }
    return text + "999, 0\n";
}

}  // namespace polyfit::limits
