#pragma once

// The texts of numbers have a home of their own below the report and the
// picture; this name for it stays for the code that still uses it.

#include "numbers/number_text.h"
