/*
 * Solves and inverts small symmetric positive definite systems through SolvePackedSystem and
 * checks what it leaves in the matrix, the right-hand side and the status. The solver works in
 * place, so a test that needs the original values keeps its own copy or states them again. Worked
 * examples with exact binary results are compared with ==, while random systems are judged by
 * their residuals. Other tests fix what a rejected pivot, mode or order may change.
 */
#include "engine/packed_solver.h"

#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include <gtest/gtest.h>

namespace polyfit {
namespace {

using Matrix = OneBasedArray<double, kPackedCapacity>;
using Vector = OneBasedArray<double, kTermCount>;

// Positions beyond the system are filled with a marker that must survive.
constexpr double kMarker = -777.0;

// The matrix is given as its lower triangle, row by row: a11, a21, a22, a31 and so on. Both arrays
// are filled with the marker first, so whatever the lists do not cover still holds it.
struct System {
    Matrix N;
    Vector v;
    System(std::initializer_list<double> packed, std::initializer_list<double> rhs) {
        N.fill(kMarker);
        v.fill(kMarker);
        int p = 1;
        for (double a : packed) N(p++) = a;
        int i = 1;
        for (double b : rhs) v(i++) = b;
    }
};

std::vector<double> Packed(const Matrix& N, int count) {
    std::vector<double> out;
    for (int p = 1; p <= count; ++p) out.push_back(N(p));
    return out;
}
std::vector<double> Entries(const Vector& v, int count) {
    std::vector<double> out;
    for (int i = 1; i <= count; ++i) out.push_back(v(i));
    return out;
}

// A with rows (4, 2, 2), (2, 2, 3), (2, 3, 6): L has rows (2), (1, 1), (1, 2, 1).
System WorkedExample(std::initializer_list<double> b = {8, 7, 11}) {
    // The default right-hand side holds the row sums, 4+2+2, 2+2+3 and 2+3+6, so the exact
    // solution is (1, 1, 1).
    return System({4, 2, 2, 2, 3, 6}, b);
}

// What the matrix and vector must hold after a run in the given mode.
struct ModeCase {
    std::int16_t mode;
    std::vector<double> matrix;
    std::vector<double> vector;
};

class WorkedExampleInEveryMode : public ::testing::TestWithParam<ModeCase> {};

TEST_P(WorkedExampleInEveryMode, gives_the_exact_factor_inverse_and_solution) {
    const ModeCase& c = GetParam();
    System s = WorkedExample();
    // Starting from a value that is not the expected one shows that the solver sets the status
    // itself.
    SolverStatus status = -1;
    SolvePackedSystem(s.N, s.v, 3, c.mode, status);
    EXPECT_EQ(status, kSolverDone);
    EXPECT_EQ(Packed(s.N, 6), c.matrix);
    EXPECT_EQ(Entries(s.v, 3), c.vector);
    for (int p = 7; p <= kPackedCapacity; ++p) EXPECT_EQ(s.N(p), kMarker) << p;
    for (int i = 4; i <= kTermCount; ++i) EXPECT_EQ(s.v(i), kMarker) << i;
}

// Mode 1 leaves the factor L with the reciprocals of its diagonal, hence 0.5 for 2, and solves for
// the vector. Mode 2 leaves the lower triangle of the inverse and does not touch the vector. Mode
// 3 leaves the inverse and the solution. The determinant is 4, so the inverse is exact in binary:
// its first entry is (2·6 - 3·3)/4 = 0.75.
INSTANTIATE_TEST_SUITE_P(Modes, WorkedExampleInEveryMode,
                         ::testing::Values(ModeCase{1, {0.5, 1, 1, 1, 2, 1}, {1, 1, 1}},
                                           ModeCase{2, {0.75, -1.5, 5, 0.5, -2, 1}, {8, 7, 11}},
                                           ModeCase{3, {0.75, -1.5, 5, 0.5, -2, 1}, {1, 1, 1}}));

TEST(PackedSolver, order_one_squares_the_reciprocal_for_the_inverse) {
    // For the matrix 4 the stored reciprocal root is 1/2, and its square 0.25 is the inverse. The
    // solution is 2/4 = 0.5; mode 2 leaves the 2 in place.
    struct Case {
        std::int16_t mode;
        double n1, v1;
    } cases[] = {{1, 0.5, 0.5}, {2, 0.25, 2}, {3, 0.25, 0.5}};
    for (const Case& c : cases) {
        System s({4}, {2});
        SolverStatus status = -1;
        SolvePackedSystem(s.N, s.v, 1, c.mode, status);
        EXPECT_EQ(status, kSolverDone);
        EXPECT_EQ(s.N(1), c.n1) << c.mode;
        EXPECT_EQ(s.v(1), c.v1) << c.mode;
    }
}

TEST(PackedSolver, rejects_a_non_positive_pivot_and_leaves_the_rest_as_it_was) {
    // NaN is among the bad pivots and must be refused too. It never equals itself, so the check
    // that the entry survived needs isnan.
    for (double a : {0.0, -3.0, std::numeric_limits<double>::quiet_NaN()}) {
        System s({a}, {2});
        SolverStatus status = -1;
        SolvePackedSystem(s.N, s.v, 1, 3, status);
        EXPECT_EQ(status, kSolverBadPivot);
        EXPECT_TRUE(s.N(1) == a || (std::isnan(a) && std::isnan(s.N(1))));
        EXPECT_EQ(s.v(1), 2.0);
    }
    // Rows (4, 2), (2, 1): the pivot of row 2 is exactly 0.
    System s({4, 2, 1}, {1, 2});
    SolverStatus status = -1;
    SolvePackedSystem(s.N, s.v, 2, 3, status);
    EXPECT_EQ(status, kSolverBadPivot);
    // Row 1 is already factored when row 2 fails: 1/√4 = 0.5 and 2·0.5 = 1. The pivot of row 2 is
    // 1 - 1·1 = 0, and its diagonal entry keeps the original 1. The right-hand side is unchanged
    // although mode 3 asks for a solution.
    EXPECT_EQ(Packed(s.N, 3), (std::vector<double>{0.5, 1, 1}));
    EXPECT_EQ(Entries(s.v, 2), (std::vector<double>{1, 2}));
}

TEST(PackedSolver, rejects_a_pivot_lost_next_to_its_diagonal_and_accepts_one_just_above) {
    // tol = 1/32: the pivot must reach half an ulp of a(2,2) = 1 once scaled.
    const double tiny = std::ldexp(1.0, -48);
    System rejected({1, 1, 1 + tiny}, {1, 1});
    SolverStatus status = -1;
    SolvePackedSystem(rejected.N, rejected.v, 2, 3, status);
    EXPECT_EQ(status, kSolverBadPivot);
    EXPECT_EQ(rejected.N(3), 1 + tiny);

    const double small = std::ldexp(1.0, -47);
    System accepted({1, 1, 1 + small}, {1, 1});
    SolvePackedSystem(accepted.N, accepted.v, 2, 1, status);
    EXPECT_EQ(status, kSolverDone);
    EXPECT_EQ(accepted.N(3), 1.0 / std::sqrt(small));
}

TEST(PackedSolver, reports_the_failing_row_with_earlier_rows_factored_and_later_ones_untouched) {
    // Identity with a zero on the diagonal at the first, middle and last row.
    for (int bad : {1, 3, 5}) {
        Matrix N;
        N.fill(0.0);
        // With zeros off the diagonal each pivot is the diagonal entry itself, so a factored row
        // shows 1/√4 = 0.5 and an untouched one 4.
        for (int i = 1; i <= 5; ++i) N(PackedIndex(i, i)) = (i == bad) ? 0.0 : 4.0;
        Vector v;
        v.fill(1.0);
        SolverStatus status = -1;
        int rejectedRow = -1;
        // This call also takes an argument that receives the 1-based row of the refused pivot.
        SolvePackedSystem(N, v, 5, 3, status, rejectedRow);
        EXPECT_EQ(status, kSolverBadPivot) << bad;
        EXPECT_EQ(rejectedRow, bad);
        for (int i = 1; i <= 5; ++i) {
            const double expected = i < bad ? 0.5 : (i == bad ? 0.0 : 4.0);
            EXPECT_EQ(N(PackedIndex(i, i)), expected) << "row " << i << ", bad " << bad;
            // The right-hand side stays as given even when four rows were factored before the
            // failure.
            EXPECT_EQ(v(i), 1.0);
        }
    }
}

TEST(PackedSolver, leading_zeros_of_the_right_hand_side_stay_zero) {
    // The solution is five times the last column of the inverse, (0.5, -2, 1), so zeros at the
    // start of the right-hand side do not mean zeros in the result.
    System s = WorkedExample({0, 0, 5});
    SolverStatus status = -1;
    SolvePackedSystem(s.N, s.v, 3, 1, status);
    EXPECT_EQ(status, kSolverDone);
    EXPECT_EQ(Entries(s.v, 3), (std::vector<double>{2.5, -10, 5}));

    System zero = WorkedExample({0, 0, 0});
    SolvePackedSystem(zero.N, zero.v, 3, 3, status);
    EXPECT_EQ(status, kSolverDone);
    for (int i = 1; i <= 3; ++i) {
        EXPECT_EQ(zero.v(i), 0.0);
        // -0.0 equals 0.0, so the sign needs a check of its own.
        EXPECT_FALSE(std::signbit(zero.v(i))) << i;
    }
}

TEST(PackedSolver, refuses_a_mode_outside_one_to_three_without_touching_anything) {
    for (std::int16_t mode : {0, 4, -1}) {
        System s = WorkedExample();
        SolverStatus status = 55;
        SolvePackedSystem(s.N, s.v, 3, mode, status);
        EXPECT_EQ(status, kSolverBadMode) << mode;
        EXPECT_EQ(Packed(s.N, 6), (std::vector<double>{4, 2, 2, 2, 3, 6}));
        EXPECT_EQ(Entries(s.v, 3), (std::vector<double>{8, 7, 11}));
    }
    // An order outside 1 … 15 is refused the same way.
    for (int n : {0, 16}) {
        // Order 16 would need 16·17/2 = 136 packed entries, against 120 for order 15, so it has to
        // be refused before any indexing.
        System s = WorkedExample();
        SolverStatus status = 55;
        SolvePackedSystem(s.N, s.v, n, 3, status);
        EXPECT_EQ(status, kSolverBadMode) << n;
        EXPECT_EQ(Packed(s.N, 6), (std::vector<double>{4, 2, 2, 2, 3, 6}));
    }
}

// Random well-conditioned positive definite matrices of every order:
// the residual of the solution and of the inverse stay within a few ulps.
TEST(PackedSolver, solves_and_inverts_random_positive_definite_systems_of_every_order) {
    // The fixed seed gives the same systems on every run with the same standard library, so a
    // failure can be repeated.
    std::mt19937_64 random(2026);
    std::uniform_real_distribution<double> entry(-1.0, 1.0);
    const double eps = std::numeric_limits<double>::epsilon();
    for (int n = 1; n <= kTermCount; ++n) {
        for (int trial = 0; trial < 20; ++trial) {
            // A = B·Bᵀ + n·I
            std::vector<std::vector<double>> B(n, std::vector<double>(n));
            for (auto& row : B)
                for (double& x : row) x = entry(random);
            std::vector<std::vector<double>> A(n, std::vector<double>(n, 0.0));
            double norm = 0.0;
            for (int i = 0; i < n; ++i) {
                for (int j = 0; j < n; ++j) {
                    for (int k = 0; k < n; ++k) A[i][j] += B[i][k] * B[j][k];
                    // B·Bᵀ has no negative eigenvalue, so adding n to the diagonal keeps every
                    // eigenvalue of A at n or more, up to rounding. The matrix stays well away
                    // from the pivot test's limit.
                    if (i == j) A[i][j] += n;
                    norm = std::max(norm, std::abs(A[i][j]));
                }
            }
            Matrix N;
            Vector v;
            std::vector<double> b(n);
            for (int i = 1; i <= n; ++i) {
                // Only the lower triangle goes to the solver. A and b keep the original system,
                // since N and v are overwritten and the residuals need both.
                for (int j = 1; j <= i; ++j) N(PackedIndex(i, j)) = A[i - 1][j - 1];
                b[i - 1] = v(i) = entry(random);
            }
            SolverStatus status = -1;
            SolvePackedSystem(N, v, n, 3, status);
            ASSERT_EQ(status, kSolverDone);
            // The solver returns only the lower triangle, so an entry above the diagonal is read
            // from its mirror image.
            auto inverse = [&](int i, int j) {
                return i >= j ? N(PackedIndex(i, j)) : N(PackedIndex(j, i));
            };
            for (int i = 1; i <= n; ++i) {
                double ax = 0.0;
                for (int j = 1; j <= n; ++j) ax += A[i - 1][j - 1] * v(j);
                // The bound grows with the order and with the largest entry of A, because the
                // rounding error of A·x does too.
                EXPECT_LE(std::abs(ax - b[i - 1]), 64 * n * norm * eps) << n;
                for (int j = 1; j <= n; ++j) {
                    double aai = 0.0;
                    for (int k = 1; k <= n; ++k) aai += A[i - 1][k - 1] * inverse(k, j);
                    // A times its inverse is compared with the identity, whose entries do not
                    // scale with A, so norm is left out of this bound.
                    EXPECT_LE(std::abs(aai - (i == j ? 1.0 : 0.0)), 64 * n * eps) << n;
                }
            }
        }
    }
}

}  // namespace
}  // namespace polyfit
