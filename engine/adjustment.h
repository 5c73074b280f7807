#pragma once

#include <cstdint>

#include "engine/fit_state.h"
#include "engine/observation_file.h"
#include "engine/problems.h"

namespace polyfit {

// One least-squares fit of the selected terms to the input file, every
// observation with the standard deviation σ its file's σ column gives, or 1:
//   normal equations   N·x = U,  N = Σ a·aᵀ/σ²,  U = Σ a·L/σ²
//   residual           V = L − a·x
//   sigma0²            Σ (V/σ)² / (n − u), a redundancy of 0 counted as 1
//   sd of coefficient  sigma0 · √(N⁻¹)(k,k)
//
// u must be the number of selected terms (1 … 15); `source` says whether the
// input may be a pipe (see ReadObservationFile). A refused run raises what
// stopped it through RaiseProblem and returns it.
//
// What a refused run leaves behind:
// - Y terms ticked for one-variable data (Iopt = 1): the file's title, Iopt and
//   table replace the old ones, ObservationSigmas become the file's σ (n zeros
//   without a σ column), Residuals n zeros and ObservationCount 0, so that no listing can ever pair the old
//   count with the new arrays. Every result is the previous run's.
// - Any other problem (the file, the data, a singular system, an overflow):
//   the fit state is exactly as before the run.
Diagnosis RunAdjustment(FitState& state, std::int16_t u,
                        InputSource source = InputSource::FilesOnly);

// The same run on observations read elsewhere (a table, the data grid), as
// if the input file had held them; state.InputPath stays as it is.
Diagnosis RunAdjustment(FitState& state, std::int16_t u, ObservationData data);

// How many threads a run may work out design rows and residuals on, the
// calling one included; 0 (the default) lets the machine decide, up to eight.
// The results are the same bits for every count: the sums are always formed
// on the calling thread, one observation after another.
void SetAdjustmentThreads(int threads);

}  // namespace polyfit
