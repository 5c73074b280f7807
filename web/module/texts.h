#pragma once

// Every text the page shows that is not a run's own message, gathered in one
// place: the page asks for them once, at start, and builds its controls
// from them.

#include <emscripten/val.h>

#include <string>

#include "problems/diagnosis.h"

namespace polyfit::page {

// An object of the window's captions and fixed texts, the term captions
// (terms[0] is A1's), the help lines and the messages of the checks the
// window makes before a run.
emscripten::val Texts();

// The text of a check the page makes itself, as the window words it.
std::string CheckText(Problem problem);

// What the page says when the browser cannot read the chosen file.
std::string CannotReadText(const std::string& name);

// The largest file the page reads. A real file of the 32766 records the
// reader takes is a few megabytes; the reader's other limits would let a file
// padded with blanks grow without end. The bound keeps a wrong choice, a
// video or a disk image, from filling the browser's memory before the reader
// could refuse it.
inline constexpr long long kMaxInputBytes = 64LL * 1024 * 1024;

// The refusal of a file over kMaxInputBytes, of `bytes` bytes.
std::string FileTooLargeText(const std::string& name, double bytes);

// What the page says when several files are dropped on it at once.
std::string DroppedFilesText(int count);

// The sentence a screen reader hears after a completed run of `terms` terms.
std::string RunText(int terms, const std::string& varianceFactor);

}  // namespace polyfit::page
