#pragma once

// Replacing a file the user asked for (a report, a picture, any file) in one
// step. Knows nothing of what the bytes are; every reason it may fail is a
// Write… problem, which the caller tells as the report's or the picture's.

#include <string>

#include "engine/problems.h"

namespace polyfit {

// How the new file is made before it takes the target's place. Unnamed is
// the way wherever the file system offers it, and falls back to Named by
// itself elsewhere; asking for Named is for tests, which run every case both
// ways.
enum class NewFileWay { Unnamed, Named };

// Replaces the file `path` names by exactly `bytes`, in one step: the bytes
// go to a new file in the same folder, which is flushed to the disk and only
// then takes the target's place, so a failure, a kill or a power cut leaves
// the old file or the new one, never a half file. Links are followed: they
// stay, and the file at their end receives the bytes, created there when it
// is missing. The replaced file's owner, group, permission bits (not the
// set-id bits) and extended attributes (not file capabilities) are kept
// where the user may give them. Refuses a target the user may not write, and
// the file that `input` names (under whatever spelling or hard link), so that
// the observations are never lost; an empty `input` protects nothing. Writes
// nothing and returns the cause when it fails; Problem::None when it
// succeeded.
Problem ReplaceFile(const std::string& path, const std::string& bytes, const std::string& input,
                    NewFileWay way = NewFileWay::Unnamed);

// Where a write of `path` puts its bytes once every link is followed: the
// file at the end of the links, whether it exists yet or not. `path` itself
// when a link on the way is refused, whose write then tells why.
std::string WriteTarget(const std::string& path);

// Whether the open file `fd` (standard output, say) is the file that
// `input` names, compared as ReplaceFile compares a target: a report written
// there would overwrite or extend the observations.
bool IsInputFile(int fd, const std::string& input);

// What the user is told of a failed write of `path`: the problem, and for a
// refusal of permission by a folder on the way that may not be entered, that
// folder (in `field`).
Diagnosis WriteDiagnosis(Problem problem, const std::string& path, WrittenFile written);

// A write past the file size limit (ulimit -f) kills the process with
// SIGXFSZ unless the signal is ignored; ignored, the write fails with EFBIG,
// which ReplaceFile reports with the old file kept. Each program calls this
// once, before its first write.
void LetWritesPastTheSizeLimitFail();

}  // namespace polyfit
