#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "engine/fit_state.h"
#include "engine/message.h"

namespace polyfit::testing {

// A folder of its own for each test, removed afterwards.
class TempDir {
  public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    // Writes the bytes exactly as given and returns the file's path.
    std::string Write(const std::string& name, const std::string& bytes) const;

  private:
    std::filesystem::path path_;
};

// Records every text the engine shows, for as long as it lives.
class MessageRecorder {
  public:
    MessageRecorder();
    ~MessageRecorder();
    MessageRecorder(const MessageRecorder&) = delete;
    MessageRecorder& operator=(const MessageRecorder&) = delete;

    const std::vector<std::string>& texts() const { return texts_; }
    void clear() { texts_.clear(); }

  private:
    std::vector<std::string> texts_;
    MessageHook previous_;
};

// Ticks exactly the given terms.
void SelectTerms(FitState& state, std::initializer_list<int> terms);

std::string DataPath(const std::string& relative);

}  // namespace polyfit::testing
