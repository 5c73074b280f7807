#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/fit_state.h"
#include "engine/observation_file.h"
#include "messages/message.h"
#include "messages/message_text.h"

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
Read ReadText(const std::string& bytes, const ReadingSettings& settings = {});

// One press of the compute button on the file at `path`, with exactly
// `terms` ticked, starting from `state`: what stopped it, the messages it
// showed, and the state as it stood before, so that a refusal can be seen to
// keep it.
struct ComputeRun {
    Diagnosis diagnosis;
    std::vector<std::string> messages;
    FitState before;
};
ComputeRun Compute(FitState& state, const std::string& path, const std::vector<int>& terms);

// A completed fit to start from, so that a refusal can be seen to keep it.
FitState FittedState(const TempDir& folder);

// n one-variable records and the terminator.
std::string RecordsFile(int n);

// Ticks exactly the given terms.
void SelectTerms(FitState& state, std::initializer_list<int> terms);

std::string DataPath(const std::string& relative);

// The log relative error: how many significant digits of `computed` agree
// with `reference`, at most 15; against a reference of 0, how far below 1
// it stays.
double SignificantDigits(double computed, double reference);

// How a child process ended and what it sent back.
struct ChildEnd {
    int exitCode = -1;  // -1 when it did not exit by itself
    int signal = 0;     // the signal that ended it, 0 if none
    std::string sent;
};

// Runs `body` in a process of its own, for what only such a process may
// change (its user, a limit, the effect of a signal), and returns what `body`
// returned. The child runs no test assertions: it sends back what it saw.
ChildEnd RunInChild(const std::function<std::string()>& body);

// The unprivileged user and group that tests become where root's rights
// would hide the fault.
constexpr unsigned kNobody = 65534;

// A second unprivileged user (and group of the same number), for what one
// user can do to another.
constexpr unsigned kSecondUser = 65533;

// As root, becomes nobody for good, group first; as anyone else, stays as it
// is. False when the change failed.
bool DropRootToNobody();
// Likewise, the user and group `id`.
bool DropRootTo(unsigned id);

}  // namespace polyfit::testing
