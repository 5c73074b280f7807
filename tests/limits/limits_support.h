#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/fit_state.h"
#include "engine/problems.h"
#include "tests/support/test_support.h"

namespace polyfit::limits {

using testing::ReadBytes;
// A fresh folder per test, removed with all it holds.
using ScratchFolder = testing::TempDir;

// One press of the compute button on a file holding `bytes`, with exactly
// `terms` ticked, starting from `state`.
struct Run {
    Diagnosis diagnosis;
    std::vector<std::string> messages;
    FitState before;  // as it stood when the button was pressed
};
Run Compute(FitState& state, const std::string& path, const std::vector<int>& terms);

// A completed fit to start from, so that a refusal can be seen to keep it.
FitState FittedState(const ScratchFolder& folder);

// n one-variable records and the terminator.
std::string RecordsFile(int n);

}  // namespace polyfit::limits
