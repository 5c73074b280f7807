#pragma once

// What the normal matrix of a run says about its data, beyond the solution:
// whether a term's values are too small for double arithmetic, and how many
// of the printed digits the conditioning leaves trustworthy. Nothing here
// changes a result; it reads a copy of the normal matrix taken before the
// solver overwrote it.

#include <optional>

#include "engine/fit_state.h"
#include "problems/diagnosis.h"

namespace polyfit {

using PackedMatrix = OneBasedArray<double, kPackedCapacity>;

// The selected term (its number, 1 … 15) that is not zero over the data but
// whose squares sum below the smallest normal double, where they keep only a
// few bits and the inverse overflows; 0 when there is none. `normal` is the
// u × u normal matrix as accumulated, the observations are the state's.
int TermTooSmall(const FitState& state, const PackedMatrix& normal, int u);

// The term (1 … 15) that sits in row `row` (1 … u) of the normal equations.
int SelectedTerm(const FitState& state, int row);

// The 1-norm condition number of the normal matrix scaled to a unit diagonal,
// S = D·N·D with D = diag(N)^(-1/2). The factorisation's accuracy depends on
// S, not on the units of X: Pontius' raw N has a condition near 10^26, its S
// one near 4.5·10^2. `normal` is N as accumulated, `inverse` the solver's
// N⁻¹; S⁻¹ = D⁻¹·N⁻¹·D⁻¹ follows from it without another solve.
double ScaledConditionNumber(const PackedMatrix& normal, const PackedMatrix& inverse, int u);

// About 15 − log10(κ) of the fifteen printed significant digits can be
// trusted; within two digits on the certified polynomial data sets.
double TrustedDigits(double condition);

// Fewer trusted digits than this earn the student a warning.
constexpr double kWarnBelowDigits = 10.0;

// The digits of the default results that its rounding leaves: those of the
// coefficients through the condition of the normal matrix; those of σ0 and
// the standard deviations also through the cancellation in the residuals,
// each of which is a difference of values `cancellation` times larger.
double DefaultTrustedDigits(double condition, double cancellation);

// The extremes of the σ column when their spread is what costs most of the
// digits: the same terms fitted without weights keep at least three more
// than `weightedDigits` (those of the run itself, 0 for a failed pivot).
// Nothing without a σ column, or when σ spans less than a factor of 10.
std::optional<SigmaSpread> SpreadOfSigmasIsTheCause(const FitState& state, int u,
                                                    double weightedDigits);

// Keeps with the results of a completed run the condition of its normal
// matrix, the cancellation in its residuals and whether a selected term
// involves Y, for LostDigits.
void NoteCondition(FitState& state, const PackedMatrix& normal, int u);

// Not a refusal: what the student is told after a completed run whose
// conditioning leaves fewer trustworthy digits than are printed.
struct LostDigitsWarning {
    double condition = 0.0;  // of the scaled normal matrix
    bool involvesY = false;  // a selected term involves Y
    // The results are the precise computation's, and keep about this many
    // trustworthy digits; `condition` is then the default's, not theirs.
    bool precise = false;
    double preciseDigits = 15.0;
    // The precise computation was asked for and could not be made: the
    // results are the default's, and the warning says so whatever their
    // digits.
    bool preciseFailed = false;
    // ‖observed‖/‖residuals‖ of the default results (see FitState).
    double cancellation = 1.0;
    // The σ's spread is the cause of the lost digits.
    std::optional<SigmaSpread> sigmaSpread = std::nullopt;
};

// The warning about lost digits after `run`, whose results `state` holds;
// none when the run was refused (the results are then an earlier run's) or
// its digits can be trusted. Shown after the results, so that the student
// reads it beside them.
std::optional<LostDigitsWarning> LostDigits(const Diagnosis& run, const FitState& state);

}  // namespace polyfit
