#include "report/residual_listing.h"

#include <algorithm>

#include "report/number_text.h"

namespace polyfit {

namespace {
constexpr int kResidualColumn = 10;
}  // namespace

std::size_t ResidualLineCount(const FitState& state) {
    if (state.ObservationCount <= 0) return 0;
    return std::min(static_cast<std::size_t>(state.ObservationCount), state.Residuals.size());
}

void PrintResiduals(PrintTarget& target, const FitState& state) {
    const std::size_t lines = ResidualLineCount(state);
    const char separator = target.separator();
    for (std::size_t i = 1; i <= lines; ++i) {
        PrintLine(target, {static_cast<int>(i)}, false);
        PrintLine(target,
                  {Tab{kResidualColumn}, FormatNumber(state.Residuals(i), Mask::Fixed, separator)},
                  true);
    }
}

}  // namespace polyfit
