#include "engine/condition.h"

#include <cmath>
#include <limits>

namespace polyfit {

int SelectedTerm(const FitState& state, int row) {
    int m = 0;
    for (int k = 1; k <= kTermCount; ++k) {
        if (state.TermSelection(k) == kSelected && ++m == row) return k;
    }
    return 0;
}

int TermTooSmall(const FitState& state, const PackedMatrix& normal, int u) {
    const std::size_t n = state.ObservationTable.rows();
    for (int m = 1; m <= u; ++m) {
        // A column of zeros is singular whatever its scale, and says so.
        if (!(normal(PackedIndex(m, m)) < std::numeric_limits<double>::min())) continue;
        const int k = SelectedTerm(state, m);
        for (std::size_t o = 1; o <= n; ++o) {
            const double x = state.ObservationTable(o, 1);
            const double y = state.ObservationTable(o, 2);
            if (DesignValue(k, x, y) != 0.0) return k;
        }
    }
    return 0;
}

}  // namespace polyfit
