/*
 * Both queries scan the whole term selection on each call, so no stored count has to be kept in
 * step when SetTermSelected changes an entry.
 */
#include "engine/fit_state.h"

namespace polyfit {

std::int16_t CountSelectedTerms(const FitState& state) {
    std::int16_t u = 0;
    for (int k = 1; k <= kTermCount; ++k) {
        if (state.TermSelection(k) == kSelected) ++u;
    }
    return u;
}

bool SelectionInvolvesY(const FitState& state) {
    for (int k = 1; k <= kTermCount; ++k) {
        if (state.TermSelection(k) == kSelected && TermCatalogue()(k).involvesY) return true;
    }
    return false;
}

void SetTermSelected(FitState& state, int k, bool ticked) {
    state.TermSelection(k) = ticked ? kSelected : 0;
}

void ResetOnLoad(FitState& state) {
    // The paths and the term selection keep their values here.
    state.Coefficients.fill(0.0);
    state.FileChosen(kInputFlag) = false;
    state.FileChosen(kOutputFlag) = false;
}

}  // namespace polyfit
