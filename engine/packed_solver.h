#pragma once

// Cholesky factorisation, solution and inversion of a symmetric positive
// definite system A·x = b of order n ≤ 15, in place in packed storage.
//
// A is held as its lower triangle packed by rows (PackedIndex):
//
//   N = [a11, a21, a22, a31, a32, a33, …, an1 … ann]     positions 1 … n(n+1)/2
//   v = [b1, …, bn]                                       positions 1 … n
//
// Positions beyond n(n+1)/2 and n are neither read nor written.
//
// mode  phases                                     N on exit            v on exit
//  1    factor, forward, backward                  L below the diagonal,  x
//                                                  r(i) = 1/L(i,i) on it
//  2    factor, inversion 1, inversion 2           lower triangle of A⁻¹  b, untouched
//  3    factor, forward, backward, inv. 1, inv. 2  lower triangle of A⁻¹  x
//
// status  0    done
//         129  mode outside 1 … 3 (or n outside 1 … 15): nothing read or written
//         130  a pivot not positive, or negligible next to its diagonal
//              element: rows before it hold the factor, the failing row holds
//              L left of the diagonal and a(i,i) on it, later rows hold A, and
//              v still holds b.
//
// Every product, quotient, sum and square root is rounded to double before
// the next operation uses it, in the order written below.

#include <cstdint>

#include "engine/fit_state.h"

namespace polyfit {

constexpr std::int16_t kSolverDone = 0;
constexpr std::int16_t kSolverBadMode = 129;
constexpr std::int16_t kSolverBadPivot = 130;

using SolverStatus = std::int16_t;

void SolvePackedSystem(OneBasedArray<double, kPackedCapacity>& matrix,
                       OneBasedArray<double, kTermCount>& vector, int n, std::int16_t mode,
                       SolverStatus& status);

// As above; with status 130 `rejectedRow` is the row i whose pivot was
// rejected, otherwise 0.
void SolvePackedSystem(OneBasedArray<double, kPackedCapacity>& matrix,
                       OneBasedArray<double, kTermCount>& vector, int n, std::int16_t mode,
                       SolverStatus& status, int& rejectedRow);

// On the fit state's NormalMatrix and NormalVector.
inline void SolvePackedSystem(FitState& state, int n, std::int16_t mode, SolverStatus& status) {
    SolvePackedSystem(state.NormalMatrix, state.NormalVector, n, mode, status);
}
inline void SolvePackedSystem(FitState& state, int n, std::int16_t mode, SolverStatus& status,
                              int& rejectedRow) {
    SolvePackedSystem(state.NormalMatrix, state.NormalVector, n, mode, status, rejectedRow);
}

}  // namespace polyfit
