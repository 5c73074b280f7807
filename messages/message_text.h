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

}  // namespace polyfit
