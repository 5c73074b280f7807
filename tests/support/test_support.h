#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "engine/fit_state.h"
#include "engine/message.h"
#include "engine/observation_file.h"

namespace polyfit::testing {

// A folder of its own for each test, removed afterwards with all it holds,
// parts made read-only by the test included.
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

    const std::vector<std::string>& texts() const { return texts_; }
    std::vector<std::string>& texts() { return texts_; }

  private:
    std::vector<std::string> texts_;
    ScopedMessageHook hook_;  // last: it records into texts_
};

// The whole file, byte for byte; empty (and a test failure) when it cannot
// be opened.
std::string ReadBytes(const std::filesystem::path& file);

// Reads the bytes as an observation file of their own.
struct Read {
    Diagnosis diagnosis;
    ObservationData data;
};
Read ReadText(const std::string& bytes);

// Ticks exactly the given terms.
void SelectTerms(FitState& state, std::initializer_list<int> terms);

std::string DataPath(const std::string& relative);

}  // namespace polyfit::testing
