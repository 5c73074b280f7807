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

}  // namespace polyfit::page
