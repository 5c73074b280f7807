/*
 * Forms χ² from a run's residuals and σ, turns it into a probability by the regularized upper
 * gamma function and sorts that into an Agreement; NaN carries an undefined result from step to
 * step.
 */
#include "stats/chi_square.h"

#include <cmath>
#include <limits>

#include <boost/math/special_functions/gamma.hpp>

#include "stats/quiet_policy.h"


namespace polyfit::stats {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

}  // namespace

double ChiSquareProbability(double chiSquare, int degrees) {
    // The test is written as a negated >= so that NaN fails it too.
    if (degrees < 1 || !(chiSquare >= 0.0) || !std::isfinite(chiSquare)) return kNaN;
    return boost::math::gamma_q(degrees / 2.0, chiSquare / 2.0, Quiet());
}

std::optional<ChiSquare> ChiSquareOf(const FitState& state) {
    if (!state.SigmaColumn || state.ObservationCount <= 0) return std::nullopt;
    const int n = state.ObservationCount;
    if (state.Residuals.size() != static_cast<std::size_t>(n) ||
        state.ObservationSigmas.size() != static_cast<std::size_t>(n)) {
        return std::nullopt;
    }
    int u = 0;
    // The terms of the run are those with a real standard deviation; each true adds 1 to u.
    for (int k = 1; k <= kTermCount; ++k) u += state.CoefficientSigmas(k).isReal();
    ChiSquare chi;
    for (int o = 1; o <= n; ++o) {
        chi.chiSquare = chi.chiSquare + std::pow(state.Residuals(o) / state.ObservationSigmas(o), 2.0);
    }
    chi.degrees = n - u;
    chi.reduced = chi.degrees > 0 ? chi.chiSquare / chi.degrees : kNaN;
    chi.probability = ChiSquareProbability(chi.chiSquare, chi.degrees);
    return chi;
}

Agreement AgreementOf(const ChiSquare& chi) {
    // Tested first, since NaN would fail both comparisons below and come out as Agrees. Exactly
    // 0.05 or 0.95 agrees.
    if (!std::isfinite(chi.probability)) return Agreement::Unknown;
    if (chi.probability < kTooLargeBelow) return Agreement::TooLarge;
    if (chi.probability > kTooSmallAbove) return Agreement::TooSmall;
    return Agreement::Agrees;
}

}  // namespace polyfit::stats
