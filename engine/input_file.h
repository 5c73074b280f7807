#pragma once

// The input file and what may be read as one: which types of file the window
// and the batch command read, how the file is opened without blocking, and
// what each refusal to open it is called.

#include <cstdint>
#include <string>

#include "engine/problems.h"

namespace polyfit {

// Where the input may come from. The window's dialog picks files only: a
// pipe or a device would keep the window waiting for a writer. The batch
// command also reads pipes, and standard input when the path is
// kStandardInput.
enum class InputSource { FilesOnly, FilesAndPipes };

// The open descriptor of the input, closed when the read ends (standard
// input excepted: it belongs to the process). With standard input closed, a
// file opened here gets descriptor 0 all the same, and is closed like any
// other: left open, it would keep a USB stick from being ejected.
class InputFile {
  public:
    InputFile() = default;
    ~InputFile();
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    // The type is looked at twice: on the path, so that a device is never
    // even opened, and on the descriptor that was opened, since the path may
    // name another file by then. The open itself cannot block: a pipe put in
    // the file's place opens at once, and is then refused by its type.
    Problem Open(const std::string& path, InputSource source);

    int descriptor() const { return descriptor_; }
    bool pipe() const { return pipe_; }
    // The size when it was opened, 0 for what is not a regular file.
    std::uint64_t size() const { return size_; }
    // The folder an EACCES came from, when it came from one.
    const std::string& refusingFolder() const { return refusingFolder_; }

  private:
    int descriptor_ = -1;
    bool opened_ = false;  // by this reader, not inherited
    std::string refusingFolder_;
    bool pipe_ = false;
    std::uint64_t size_ = 0;
};

// The first folder on the way to `path` that the user may not enter, as the
// path names it; empty when every one may. A refusal names it: "cannot be
// read" alone sends the user to the file, which is not at fault.
std::string FolderThatRefusesSearch(const std::string& path);

// What ReadObservationFile would make of `path` on opening it, without
// reading a byte: no problem, or the refusal a run would give (missing, a
// folder, a pipe or a device, unreadable). The open cannot block either.
Diagnosis CheckInputFile(const std::string& path, InputSource source = InputSource::FilesOnly);

}  // namespace polyfit
