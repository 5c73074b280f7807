#pragma once

// The one place that turns what the program has to say into the Greek text
// the user reads: every problem any layer raises, and the warning after a
// run that kept too few trustworthy digits.

#include <string>

#include "engine/condition.h"
#include "problems/diagnosis.h"

namespace polyfit {

// The Greek text of the diagnosis, UTF-8; empty for Problem::None.
std::string MessageText(const Diagnosis& diagnosis);

// The Greek text of the warning, UTF-8.
std::string MessageText(const LostDigitsWarning& warning);

// Where the messages are read, for the one thing that differs: how the
// precise computation is asked for, the check box of a window and of the
// page, or the command line's --precise. The batch command sets it once.
enum class MessageSurface { Window, CommandLine };
void SetMessageSurface(MessageSurface surface);

// The text as a terminal should receive it: every control character but the
// line end (LF or CR LF) and the tab shown by its code ("<U+001B>"), so that an escape
// sequence from a file (a title that retitles or recolours the terminal)
// is seen and not obeyed. Only for a terminal: files keep the bytes.
std::string ForTerminal(const std::string& text);

}  // namespace polyfit
