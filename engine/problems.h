#pragma once

// The limits the engine reads a file within, and the name of standard input.
// What it refuses are codes of the problems' vocabulary, which every layer
// shares; their texts are made in messages/.

#include "problems/diagnosis.h"

namespace polyfit {

// The input path that names standard input, on the batch command's line.
inline constexpr const char* kStandardInput = "-";

// The limits of the file's fields: they keep a run over a broken or endless
// file short and its memory small.
constexpr int kMaxNumberChars = 4096;
constexpr int kMaxTitleBytes = 65536;
constexpr int kMaxRecords = 32766;

}  // namespace polyfit
