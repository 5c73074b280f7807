#include "engine/packed_solver.h"

#include <cmath>

namespace polyfit {

namespace {

using Matrix = OneBasedArray<double, kPackedCapacity>;
using Vector = OneBasedArray<double, kTermCount>;

// Rows in storage order. The diagonal position of a finished row holds
// r(i) = 1/L(i,i), so the later phases multiply instead of dividing.
// Returns the row whose pivot was rejected, 0 when every row is finished.
int Factor(Matrix& N, int n, double tol) {
    int element = 1;  // pos(i, j) of the element being computed
    for (int i = 1; i <= n; ++i) {
        const int rowStart = element;  // pos(i, 1)
        int rowJ = 1;                  // walks row j: pos(j, 1) … pos(j, j)
        for (int j = 1; j <= i; ++j) {
            double x = N(element);
            for (int k = 1; k <= j - 1; ++k) {
                x = x - N(rowJ) * N(rowStart + k - 1);
                ++rowJ;
            }
            if (j < i) {
                N(element) = x * N(rowJ);  // L(i,j) = x · r(j)
            } else {
                // The pivot must still change a(i,i) when scaled by tol;
                // this rejects x ≤ 0, NaN and pivots lost in rounding.
                const double a = N(element);
                const double g = x * tol + a;
                if (!(g > a)) return i;
                N(element) = 1.0 / std::sqrt(x);
            }
            ++rowJ;
            ++element;
        }
    }
    return 0;
}

// L·y = b. Rows before the first nonzero entry of b subtract nothing.
void ForwardPass(const Matrix& N, Vector& v, int n) {
    int first = 0;  // first row whose right-hand side is not zero
    for (int i = 1; i <= n; ++i) {
        double x = v(i);
        if (first == 0) {
            if (x != 0.0) first = i;
        } else {
            for (int k = first; k <= i - 1; ++k) x = x - v(k) * N(PackedIndex(i, k));
        }
        v(i) = x * N(PackedIndex(i, i));
    }
}

// Lᵀ·x = y, climbing each column from the bottom row.
void BackwardPass(const Matrix& N, Vector& v, int n) {
    for (int ib = n; ib >= 1; --ib) {
        double x = v(ib);
        for (int k = n; k >= ib + 1; --k) x = x - v(k) * N(PackedIndex(k, ib));
        v(ib) = x * N(PackedIndex(ib, ib));
    }
}

// M = L⁻¹, column by column; the diagonal already holds M(i,i) = r(i).
void InvertFactor(Matrix& N, int n) {
    for (int i = 1; i <= n - 1; ++i) {
        for (int j = i + 1; j <= n; ++j) {
            double s = 0.0;
            for (int k = i; k <= j - 1; ++k) s = N(PackedIndex(j, k)) * N(PackedIndex(k, i)) + s;
            N(PackedIndex(j, i)) = -N(PackedIndex(j, j)) * s;
        }
    }
}

// A⁻¹ = Mᵀ·M; each position written is read for the last time in its own step.
void MultiplyTransposed(Matrix& N, int n) {
    for (int i = 1; i <= n; ++i) {
        for (int j = i; j <= n; ++j) {
            double s = 0.0;
            for (int k = j; k <= n; ++k) s = N(PackedIndex(k, j)) * N(PackedIndex(k, i)) + s;
            N(PackedIndex(j, i)) = s;
        }
    }
}

}  // namespace

void SolvePackedSystem(Matrix& matrix, Vector& vector, int n, std::int16_t mode,
                       SolverStatus& status) {
    int rejectedRow = 0;
    SolvePackedSystem(matrix, vector, n, mode, status, rejectedRow);
}

void SolvePackedSystem(Matrix& matrix, Vector& vector, int n, std::int16_t mode,
                       SolverStatus& status, int& rejectedRow) {
    rejectedRow = 0;
    if (mode < 1 || mode > 3 || n < 1 || n > kTermCount) {
        status = kSolverBadMode;
        return;
    }
    const double tol = 1.0 / (n * 16.0);
    status = kSolverDone;
    rejectedRow = Factor(matrix, n, tol);
    if (rejectedRow != 0) {
        status = kSolverBadPivot;
        return;
    }
    if (mode == 1 || mode == 3) {
        ForwardPass(matrix, vector, n);
        BackwardPass(matrix, vector, n);
    }
    if (mode == 2 || mode == 3) {
        InvertFactor(matrix, n);
        MultiplyTransposed(matrix, n);
    }
}

}  // namespace polyfit
