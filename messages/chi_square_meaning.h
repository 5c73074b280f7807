#pragma once

// What a fit's χ² says of the σ its file gave, in one plain Greek sentence.

#include <string_view>

#include "stats/chi_square.h"

namespace polyfit {

// UTF-8.
std::string_view ChiSquareMeaning(stats::Agreement agreement);

}  // namespace polyfit
