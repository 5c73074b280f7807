#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/fit_state.h"
#include "engine/problems.h"

namespace polyfit::limits {

// A fresh folder under the system's temporary folder, removed with all it
// holds (read-only parts included) when the test ends.
class ScratchFolder {
  public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::string Put(const std::string& name, const std::string& bytes) const;

  private:
    std::filesystem::path path_;
};

std::string ReadBytes(const std::filesystem::path& file);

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
