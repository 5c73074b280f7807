#pragma once

// Replacing a file the user asked for (a report, a drawing) in one step.
// Knows nothing of what the bytes are; every reason it may fail is a
// Report… problem, whose text MessageText gives.

#include <string>

#include "engine/problems.h"

namespace polyfit {

// Replaces the file `path` names by exactly `bytes`: the bytes go to a new
// file in the same folder, which is flushed and then renamed over the target,
// so a failure leaves the old file as it was and never a half file. A link is
// followed: the link stays and the file it points at receives the bytes.
// Refuses to touch the file that `input` names (under whatever spelling or
// hard link), so that the observations are never lost; an empty `input`
// protects nothing. Writes nothing and returns the cause when it fails;
// Problem::None when it succeeded.
Problem ReplaceFile(const std::string& path, const std::string& bytes, const std::string& input);

}  // namespace polyfit
