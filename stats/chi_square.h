#pragma once

// χ² of a completed fit whose file gave every observation's σ:
//   χ²     = Σ (residual/σ)², in file order: the run's own sum for σ0
//   ν      = n − u, the degrees of freedom
//   χ²/ν   = σ0² (when ν > 0)
//   P      = Q(ν/2, χ²/2), the probability that a χ² at least this large
//            arises by chance alone when the model and the σ are right.

#include <optional>

#include "engine/fit_state.h"

namespace polyfit::stats {

struct ChiSquare {
    double chiSquare = 0.0;
    int degrees = 0;         // ν; 0 when there are as many observations as terms
    double reduced = 0.0;    // χ²/ν; NaN when ν = 0
    double probability = 0.0;  // NaN when ν = 0
};

// Q(ν/2, χ²/2) for ν ≥ 1 and a χ² ≥ 0; NaN for anything else.
double ChiSquareProbability(double chiSquare, int degrees);

// χ² of the fit in `state`, which must hold a completed run; nothing when
// its file gave no σ column, for then every σ is a 1 that nobody measured.
std::optional<ChiSquare> ChiSquareOf(const FitState& state);

// What the three kinds of χ² say, in one plain sentence each.
enum class Agreement { Agrees, TooLarge, TooSmall, Unknown };

// By the probability: below 5 % the scatter is too large for the σ, above
// 95 % too small; a fit with ν = 0 says nothing.
inline constexpr double kTooLargeBelow = 0.05;
inline constexpr double kTooSmallAbove = 0.95;
Agreement AgreementOf(const ChiSquare& chi);

}  // namespace polyfit::stats
