#include "engine/precise_fit.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "engine/double_double.h"
#include "engine/parallel_blocks.h"

namespace polyfit {

namespace {

using Dd = DoubleDouble;

constexpr int kMaxXPower = 7;
constexpr int kMaxYPower = 6;
constexpr int kBlock = 512;

// The unit of double-double rounding, with room for the growth of sums of
// up to 32 766 products: what every error estimate below counts in.
constexpr double kUnit = 0x1p-100;

using DdVector = std::array<Dd, kTermCount>;
using DdMatrix = std::array<DdVector, kTermCount>;

// x = mx + sx·t and y = my + sy·w with t, w within about −1 … 1, and the
// observed value = sl·L̂ with |L̂| < 1; every scale a power of two, so that
// scaling is exact.
struct Frame {
    int n = 0;
    bool twoVariables = false;
    // The selected terms in term order, and their powers.
    int u = 0;
    int selected[kTermCount] = {};
    TermPowers selectedPowers[kTermCount];
    // The basis: every term whose powers lie at or below those of a
    // selected one, in term order, as products of Chebyshev polynomials of
    // t and w. It spans the same polynomials as the selected terms' lower
    // powers, so every selected term is exactly a combination of it. Only
    // the selected terms' own span meets the data: the basis may hold more
    // polynomials than there are distinct points.
    int basisSize = 0;
    TermPowers basis[kTermCount];
    int maxX = 0;
    int maxY = 0;
    double mx = 0.0, sx = 1.0, my = 0.0, sy = 1.0, sl = 1.0;
    // Every weight 1/σ is taken times this power of two, which brings the
    // largest to 1 … 2: no weighted value then leaves the range where
    // double-double keeps its digits. Fits do not change with it.
    double ws = 1.0;
};

// The smallest power of two not below v > 0.
double PowerOfTwoAbove(double v) {
    int e = 0;
    const double f = std::frexp(v, &e);
    return f == 0.5 ? std::ldexp(1.0, e - 1) : std::ldexp(1.0, e);
}

// The centre, a short binary number near the middle of lo … hi, and the
// power of two that takes the half range to 1 or just below.
void Centre(double lo, double hi, double& m, double& s) {
    const double half = hi / 2 - lo / 2;
    s = half > 0.0 ? PowerOfTwoAbove(half) : 1.0;
    const double q = std::ldexp(s, -10);
    m = std::nearbyint((lo / 2 + hi / 2) / q) * q;
}

double Observed(const FitState& s, int o) { return s.ObservationTable(o, ObservedColumn(s.Iopt)); }

// `second`: the frame of the check, centred a quarter of the half range
// away and scaled twice as wide, so that nothing of its rounding is the
// first frame's.
Frame MakeFrame(const FitState& s, bool second) {
    Frame f;
    f.n = static_cast<int>(s.ObservationTable.rows());
    f.twoVariables = s.Iopt == 2;
    bool needed[kMaxXPower + 1][kMaxYPower + 1] = {};
    for (int k = 1; k <= kTermCount; ++k) {
        if (s.TermSelection(k) != kSelected) continue;
        const TermPowers p = PowersOf(k);
        f.selected[f.u] = k;
        f.selectedPowers[f.u] = p;
        ++f.u;
        for (int a = 0; a <= p.x; ++a)
            for (int b = 0; b <= p.y; ++b) needed[a][b] = true;
        f.maxX = std::max(f.maxX, p.x);
        f.maxY = std::max(f.maxY, p.y);
    }
    for (int k = 1; k <= kTermCount; ++k) {
        const TermPowers p = PowersOf(k);
        if (needed[p.x][p.y]) f.basis[f.basisSize++] = p;
    }
    double xlo = INFINITY, xhi = -INFINITY, ylo = INFINITY, yhi = -INFINITY, lmax = 0.0;
    for (int o = 1; o <= f.n; ++o) {
        const double x = s.ObservationTable(o, kXColumn);
        const double y = s.ObservationTable(o, YColumn(s.Iopt));
        xlo = std::min(xlo, x);
        xhi = std::max(xhi, x);
        ylo = std::min(ylo, y);
        yhi = std::max(yhi, y);
        lmax = std::max(lmax, std::abs(Observed(s, o)));
    }
    if (f.n > 0) {
        Centre(xlo, xhi, f.mx, f.sx);
        Centre(ylo, yhi, f.my, f.sy);
    }
    // Observations beyond 2^1023 keep |L̂| below 2, not 1.
    f.sl = lmax > 0.0 ? std::min(PowerOfTwoAbove(lmax / 2) * 4, 0x1p1023) : 1.0;
    if (second) {
        f.mx = f.mx + f.sx / 4;
        f.my = f.my + f.sy / 4;
        f.sx = f.sx * 2;
        f.sy = f.sy * 2;
        f.sl = std::min(f.sl * 2, 0x1p1023);
    }
    double smallest = INFINITY;
    for (int o = 1; o <= f.n; ++o) smallest = std::min(smallest, s.ObservationSigmas(o));
    if (smallest > 0.0 && std::isfinite(smallest)) f.ws = PowerOfTwoAbove(smallest);
    return f;
}

// P0 … Pdegree at v: P0 = 1, P1 = v, Pk+1 = 2v·Pk − Pk−1.
void Chebyshev(Dd v, int degree, Dd* p) {
    p[0] = Dd{1.0, 0.0};
    if (degree >= 1) p[1] = v;
    for (int k = 1; k < degree; ++k) p[k + 1] = (v * p[k]) * 2.0 - p[k - 1];
}

// (v − m)/scale, exactly: TwoSum keeps what the subtraction rounds off.
Dd Centred(double v, double m, double scale) {
    const Dd d = TwoSum(v, -m);
    const double inverse = 1.0 / scale;  // a power of two: exact
    return {d.hi * inverse, d.lo * inverse};
}

// The basis values of observation o, in double-double.
void BasisValues(const Frame& f, const FitState& s, int o, Dd* out) {
    Dd px[kMaxXPower + 1];
    Dd py[kMaxYPower + 1];
    Chebyshev(Centred(s.ObservationTable(o, kXColumn), f.mx, f.sx), f.maxX, px);
    Chebyshev(Centred(s.ObservationTable(o, YColumn(s.Iopt)), f.my, f.sy), f.maxY, py);
    for (int j = 0; j < f.basisSize; ++j) {
        const TermPowers p = f.basis[j];
        out[j] = p.y == 0 ? px[p.x] : p.x == 0 ? py[p.y] : px[p.x] * py[p.y];
    }
}

Dd Sqrt(Dd a) {
    if (a.hi <= 0.0) return {};
    const double s = std::sqrt(a.hi);
    const Dd e = a - TwoProduct(s, s);
    return QuickTwoSum(s, e.hi / (2.0 * s));
}

double Abs(Dd a) { return std::abs(a.hi); }

double Binomial(int n, int k) {
    double c = 1.0;
    for (int i = 1; i <= k; ++i) c = c * (n - k + i) / i;  // exact for n ≤ 7
    return c;
}

// t^a = Σ_j mono[a][j]·Pj(t): 2^(1−a)·Σ_k C(a, k)·P(a−2k), halved at a = 2k.
double MonomialInChebyshev(int a, int j) {
    if (j > a || (a - j) % 2 != 0) return 0.0;
    if (a == 0) return 1.0;
    const int k = (a - j) / 2;
    const double c = std::ldexp(Binomial(a, k), 1 - a);
    return j == 0 ? c / 2 : c;
}

// Column k of T: the selected term k in the basis, x^p·y^q expanded in
// powers of t and w and those in Chebyshev polynomials, in double-double.
void TermInBasis(const Frame& f, TermPowers p, DdVector& column) {
    Dd powX[kMaxXPower + 1], powY[kMaxYPower + 1];
    powX[0] = powY[0] = Dd{1.0};
    for (int a = 1; a <= kMaxXPower; ++a) powX[a] = powX[a - 1] * f.mx;
    for (int b = 1; b <= kMaxYPower; ++b) powY[b] = powY[b - 1] * f.my;
    // Coefficient of t^a·w^b in x^p·y^q.
    Dd monomial[kMaxXPower + 1][kMaxYPower + 1];
    for (int a = 0; a <= p.x; ++a) {
        for (int b = 0; b <= p.y; ++b) {
            // Binomials and powers of two: exact.
            double exact = Binomial(p.x, a) * Binomial(p.y, b);
            for (int i = 0; i < a; ++i) exact = exact * f.sx;
            for (int i = 0; i < b; ++i) exact = exact * f.sy;
            monomial[a][b] = powX[p.x - a] * powY[p.y - b] * exact;
        }
    }
    for (int j = 0; j < f.basisSize; ++j) {
        const TermPowers q = f.basis[j];
        Dd sum;
        for (int a = q.x; a <= p.x; ++a)
            for (int b = q.y; b <= p.y; ++b)
                sum = sum + monomial[a][b] * (MonomialInChebyshev(a, q.x) *
                                              MonomialInChebyshev(b, q.y));
        column[j] = sum;
    }
}

// Everything a precise run works out before its passes over the data.
struct Model {
    Frame frame;
    DdMatrix Z;            // m × u, orthonormal columns spanning the selected terms
    DdMatrix R;            // u × u, upper triangular: T·D = Z·R
    double D[kTermCount];  // the power of two scaling column k of T
};

bool Finite(double v) { return std::isfinite(v); }

// T·D = Z·R by Householder reflections in double-double.
bool Factor(Model& model) {
    const Frame& f = model.frame;
    const int m = f.basisSize;
    const int u = f.u;
    DdMatrix a{};
    for (int k = 0; k < u; ++k) {
        DdVector column{};
        TermInBasis(f, f.selectedPowers[k], column);
        double largest = 0.0;
        for (int j = 0; j < m; ++j) {
            if (!Finite(column[j].hi) || !Finite(column[j].lo)) return false;
            largest = std::max(largest, Abs(column[j]));
        }
        if (largest == 0.0) return false;
        model.D[k] = 1.0 / PowerOfTwoAbove(largest);
        for (int j = 0; j < m; ++j) a[j][k] = column[j] * model.D[k];
    }
    DdMatrix v{};
    Dd beta[kTermCount];
    for (int k = 0; k < u; ++k) {
        Dd norm2;
        for (int i = k; i < m; ++i) norm2 = norm2 + a[i][k] * a[i][k];
        const Dd norm = Sqrt(norm2);
        if (norm.hi == 0.0) return false;
        const Dd alpha = a[k][k].hi >= 0.0 ? -norm : norm;
        for (int i = 0; i < m; ++i) v[k][i] = i < k ? Dd() : a[i][k];
        v[k][k] = v[k][k] - alpha;
        beta[k] = Dd();
        for (int i = k; i < m; ++i) beta[k] = beta[k] + v[k][i] * v[k][i];
        if (beta[k].hi == 0.0) return false;
        for (int c = k; c < u; ++c) {
            Dd dot;
            for (int i = k; i < m; ++i) dot = dot + v[k][i] * a[i][c];
            const Dd factor = (dot * 2.0) / beta[k];
            for (int i = k; i < m; ++i) a[i][c] = a[i][c] - factor * v[k][i];
        }
        a[k][k] = alpha;
    }
    for (int i = 0; i < u; ++i)
        for (int c = 0; c < u; ++c) model.R[i][c] = c >= i ? a[i][c] : Dd();
    for (int c = 0; c < u; ++c) {
        DdVector z{};
        z[c] = Dd{1.0};
        for (int k = u - 1; k >= 0; --k) {
            Dd dot;
            for (int i = k; i < m; ++i) dot = dot + v[k][i] * z[i];
            const Dd factor = (dot * 2.0) / beta[k];
            for (int i = k; i < m; ++i) z[i] = z[i] - factor * v[k][i];
        }
        for (int i = 0; i < m; ++i) model.Z[i][c] = z[i];
    }
    return true;
}

// One weighted row of the least-squares problem in the span Z: the
// centred, scaled values C = B·Z of the selected terms, and last the
// observed value, all times ws/σ.
using Row = std::array<Dd, kTermCount + 1>;

// Householder reflections take the `count` rows of `a` (`columns` wide) to
// upper triangular form in place; rows at and after `columns` end as zeros.
void Triangularise(Row* a, int count, int columns) {
    const int steps = std::min(count, columns);
    for (int k = 0; k < steps; ++k) {
        Dd norm2;
        for (int i = k; i < count; ++i) norm2 = norm2 + a[i][k] * a[i][k];
        if (norm2.hi == 0.0) continue;
        const Dd norm = Sqrt(norm2);
        const Dd alpha = a[k][k].hi >= 0.0 ? -norm : norm;
        // v = (a(k) − alpha, a(k + 1), …); vᵀv = 2·norm·(norm + |a(k)|).
        const Dd head = a[k][k] - alpha;
        Dd beta = head * head;
        for (int i = k + 1; i < count; ++i) beta = beta + a[i][k] * a[i][k];
        for (int c = k + 1; c < columns; ++c) {
            Dd dot = head * a[k][c];
            for (int i = k + 1; i < count; ++i) dot = dot + a[i][k] * a[i][c];
            const Dd factor = (dot * 2.0) / beta;
            a[k][c] = a[k][c] - factor * head;
            for (int i = k + 1; i < count; ++i) a[i][c] = a[i][c] - factor * a[i][k];
        }
        a[k][k] = alpha;
        for (int i = k + 1; i < count; ++i) a[i][k] = Dd();
    }
}

// The weighted rows of every observation (`rows`, n of them), and the
// triangular factor [Rc, Qᵀl] of them all: each block of observations
// triangularised by itself, on any thread, and the blocks' triangles then
// stacked and triangularised again one after another in block order, so
// that the bits do not depend on the threads.
void FactorData(const Model& model, const FitState& s, int threads, std::vector<Row>& rows,
                std::vector<Dd>& weights, Row (&factor)[kTermCount + 1]) {
    const Frame& f = model.frame;
    const int m = f.basisSize;
    const int u = f.u;
    const int width = u + 1;
    const int blocks = (f.n + kBlock - 1) / kBlock;
    rows.assign(static_cast<std::size_t>(f.n), Row{});
    weights.assign(static_cast<std::size_t>(f.n), Dd());
    std::vector<Row> triangles(static_cast<std::size_t>(blocks) * static_cast<std::size_t>(width));
    ForEachBlock(blocks, threads - 1, [&](int block) {
        const int first = block * kBlock;
        const int last = std::min(f.n, first + kBlock);
        std::vector<Row> work(static_cast<std::size_t>(last - first));
        Dd b[kTermCount];
        for (int o = first + 1; o <= last; ++o) {
            BasisValues(f, s, o, b);
            const double sigma = s.ObservationSigmas(o);
            const Dd weight = sigma == f.ws ? Dd{1.0} : Dd{f.ws} / Dd{sigma};
            Row& row = rows[static_cast<std::size_t>(o - 1)];
            for (int c = 0; c < u; ++c) {
                Dd value;
                for (int i = 0; i < m; ++i) value = value + b[i] * model.Z[i][c];
                row[c] = value * weight;
            }
            row[u] = Dd{Observed(s, o) / f.sl} * weight;
            weights[static_cast<std::size_t>(o - 1)] = weight;
            work[static_cast<std::size_t>(o - 1 - first)] = row;
        }
        Triangularise(work.data(), last - first, width);
        for (int i = 0; i < width && i < last - first; ++i)
            triangles[static_cast<std::size_t>(block) * width + i] = work[static_cast<std::size_t>(i)];
    });
    Row stack[2 * (kTermCount + 1)];
    for (int i = 0; i < width; ++i) factor[i] = triangles[static_cast<std::size_t>(i)];
    for (int block = 1; block < blocks; ++block) {
        for (int i = 0; i < width; ++i) {
            stack[i] = factor[i];
            stack[width + i] = triangles[static_cast<std::size_t>(block) * width + i];
        }
        Triangularise(stack, 2 * width, width);
        for (int i = 0; i < width; ++i) factor[i] = stack[i];
    }
}

// x = U⁻¹·v for the upper triangle of `u` (n × n), in double-double.
template <typename Upper>
DdVector BackSubstitute(const Upper& upper, int n, DdVector v) {
    for (int i = n - 1; i >= 0; --i) {
        for (int k = i + 1; k < n; ++k) v[i] = v[i] - upper[i][k] * v[k];
        v[i] = v[i] / upper[i][i];
    }
    return v;
}

// x = U⁻ᵀ·v.
template <typename Upper>
DdVector ForwardSubstitute(const Upper& upper, int n, DdVector v) {
    for (int i = 0; i < n; ++i) {
        for (int k = 0; k < i; ++k) v[i] = v[i] - upper[k][i] * v[k];
        v[i] = v[i] / upper[i][i];
    }
    return v;
}

// U⁻¹ of an upper triangle, itself upper triangular.
template <typename Upper>
DdMatrix InverseOfUpper(const Upper& upper, int n) {
    DdMatrix inverse{};
    for (int c = 0; c < n; ++c) {
        DdVector unit{};
        unit[c] = Dd{1.0};
        const DdVector column = BackSubstitute(upper, n, unit);
        for (int i = 0; i < n; ++i) inverse[i][c] = column[i];
    }
    return inverse;
}

// One pass over the data with the solution e: each weighted residual
// r = l − C·e in double-double, Cᵀ·r and Σ r², per block and added in block
// order.
void ResidualPass(const std::vector<Row>& rows, int u, int threads, const DdVector& e,
                  std::vector<Dd>& residuals, DdVector& gradient, Dd& squares) {
    const int n = static_cast<int>(rows.size());
    const int blocks = (n + kBlock - 1) / kBlock;
    std::vector<DdVector> g(static_cast<std::size_t>(blocks));
    std::vector<Dd> q(static_cast<std::size_t>(blocks));
    ForEachBlock(blocks, threads - 1, [&](int block) {
        DdVector& gb = g[static_cast<std::size_t>(block)];
        Dd& qb = q[static_cast<std::size_t>(block)];
        gb.fill(Dd());
        qb = Dd();
        const int last = std::min(n, (block + 1) * kBlock);
        for (int o = block * kBlock; o < last; ++o) {
            const Row& row = rows[static_cast<std::size_t>(o)];
            Dd r = row[u];
            for (int c = 0; c < u; ++c) r = r - row[c] * e[c];
            residuals[static_cast<std::size_t>(o)] = r;
            qb = qb + r * r;
            for (int c = 0; c < u; ++c) gb[c] = gb[c] + row[c] * r;
        }
    });
    gradient.fill(Dd());
    squares = Dd();
    for (int block = 0; block < blocks; ++block) {
        for (int c = 0; c < u; ++c) gradient[c] = gradient[c] + g[static_cast<std::size_t>(block)][c];
        squares = squares + q[static_cast<std::size_t>(block)];
    }
}

// The fit in one frame, into `result` as RunPreciseFit leaves it; false
// when the terms are numerically dependent even here or a value leaves the
// range of doubles.
bool Solve(const FitState& state, const Frame& frame, int threads, FitState& result) {
    Model model;
    model.frame = frame;
    const Frame& f = model.frame;
    const int u = f.u;
    const int m = f.basisSize;

    // T·D = Z·R: the selected terms in the basis, orthonormalised.
    if (!Factor(model)) return false;

    // [Rc, Qᵀl]: the weighted rows C = B·Z, factored.
    std::vector<Row> rows;
    std::vector<Dd> weights;
    Row factor[kTermCount + 1];
    FactorData(model, state, threads, rows, weights, factor);
    for (int k = 0; k < u; ++k) {
        if (factor[k][k].hi == 0.0 || !Finite(factor[k][k].hi)) return false;
    }

    // e = Rc⁻¹·Qᵀl, refined with residuals and Cᵀ·r in double-double:
    // e += Rc⁻¹·Rc⁻ᵀ·Cᵀ·r.
    DdVector e{};
    {
        DdVector qtl{};
        for (int k = 0; k < u; ++k) qtl[k] = factor[k][u];
        e = BackSubstitute(factor, u, qtl);
    }
    std::vector<Dd> residuals(static_cast<std::size_t>(f.n));
    DdVector gradient{};
    Dd squares;
    constexpr int kMaxPasses = 4;
    for (int pass = 0; pass < kMaxPasses; ++pass) {
        ResidualPass(rows, u, threads, e, residuals, gradient, squares);
        const DdVector delta = BackSubstitute(factor, u, ForwardSubstitute(factor, u, gradient));
        double largestE = 0.0, largestDelta = 0.0;
        for (int c = 0; c < u; ++c) {
            largestE = std::max(largestE, Abs(e[c]));
            largestDelta = std::max(largestDelta, Abs(delta[c]));
        }
        // Near the last digit of double-double the residuals are final.
        if (!(largestDelta > kUnit * largestE) || pass == kMaxPasses - 1) break;
        for (int c = 0; c < u; ++c) e[c] = e[c] + delta[c];
    }
    // Residuals within the rounding of the observations they are the
    // difference of are no residuals: the data fit exactly as far as
    // double-double can tell, and σ0 and the standard deviations are 0, not
    // the rounding's noise printed as a result.
    {
        double observed = 0.0;
        for (const Row& row : rows) observed += row[u].hi * row[u].hi;
        if (squares.hi <= kUnit * kUnit * observed) {
            squares = Dd();
            std::fill(residuals.begin(), residuals.end(), Dd());
        }
    }

    // w = R⁻¹·e, the coefficients of the scaled raw powers.
    const DdMatrix rInverse = InverseOfUpper(model.R, u);
    const DdVector w = BackSubstitute(model.R, u, e);
    // (CᵀC)⁻¹ = Rc⁻¹·Rc⁻ᵀ, so (ÂᵀÂ)⁻¹ = M·Mᵀ with M = R⁻¹·Rc⁻¹.
    const DdMatrix dataInverse = InverseOfUpper(factor, u);
    DdMatrix mm{};
    for (int k = 0; k < u; ++k)
        for (int j = 0; j < u; ++j) {
            Dd sum;
            for (int l = k; l <= j; ++l) sum = sum + rInverse[k][l] * dataInverse[l][j];
            mm[k][j] = sum;
        }

    const std::int16_t redundancy = static_cast<std::int16_t>(f.n - u == 0 ? 1 : f.n - u);
    const Dd variance = squares / Dd{static_cast<double>(redundancy)};
    const Dd sigma = Sqrt(variance);

    // Back to the units of the data: coefficient k = sl·D(k)·w(k),
    // N⁻¹ = ws²·D·M·Mᵀ·D, σ0 = sl/ws·√(Σ r²/(n − u)).
    const double ws2 = f.ws * f.ws;
    for (int k = 0; k < u; ++k) {
        result.NormalVector(k + 1) = (w[k] * (model.D[k] * f.sl)).hi;
        for (int l = 0; l <= k; ++l) {
            Dd sum;
            for (int j = 0; j < u; ++j) sum = sum + mm[k][j] * mm[l][j];
            result.NormalMatrix(PackedIndex(k + 1, l + 1)) =
                ((sum * (model.D[k] * model.D[l])) * ws2).hi;
        }
        Dd diagonal;
        for (int j = 0; j < u; ++j) diagonal = diagonal + mm[k][j] * mm[k][j];
        result.DesignRow(k + 1) = (Sqrt(diagonal) * sigma * (model.D[k] * f.sl)).hi;
    }
    for (int o = 1; o <= f.n; ++o) {
        const std::size_t i = static_cast<std::size_t>(o - 1);
        const Dd r = weights[i].hi == 1.0 && weights[i].lo == 0.0 ? residuals[i]
                                                                  : residuals[i] / weights[i];
        result.Residuals(o) = r.hi * f.sl;
    }
    result.Sigma0Squared = ((variance * (f.sl * f.sl)) * (1.0 / ws2)).hi;
    result.Sigma0 = ((sigma * f.sl) * (1.0 / f.ws)).hi;
    if (!Finite(result.Sigma0) || !Finite(result.Sigma0Squared)) return false;
    for (int k = 1; k <= u; ++k) {
        if (!Finite(result.NormalVector(k)) || !Finite(result.DesignRow(k))) return false;
    }
    for (int o = 1; o <= f.n; ++o) {
        if (!Finite(result.Residuals(o))) return false;
    }
    PreciseModel& fit = result.PreciseFit;
    fit = PreciseModel();
    fit.mx = f.mx;
    fit.sx = f.sx;
    fit.my = f.my;
    fit.sy = f.sy;
    fit.sl = f.sl;
    fit.basisSize = m;
    for (int i = 0; i < m; ++i) {
        Dd d;
        for (int c = 0; c < u; ++c) d = d + model.Z[i][c] * e[c];
        fit.powerOfX[i] = f.basis[i].x;
        fit.powerOfY[i] = f.basis[i].y;
        fit.high[i] = d.hi;
        fit.low[i] = d.lo;
    }
    return true;
}

// Digits from a relative error.
double DigitsOf(double relative) {
    if (!(relative >= 0.0)) return 0.0;
    if (relative == 0.0) return 15.0;
    return std::clamp(-std::log10(relative), 0.0, 15.0);
}

// How far two values agree, relative to the first.
double Agreement(double a, double b) {
    if (a == b) return 15.0;
    return DigitsOf(std::abs(a - b) / std::abs(a));
}

}  // namespace

double PreciseTrustedDigits(const PreciseResult& first, const PreciseResult& second) {
    double digits = Agreement(first.sigma0, second.sigma0);
    for (std::size_t k = 0; k < first.coefficients.size(); ++k) {
        digits = std::min(digits, Agreement(first.coefficients[k], second.coefficients[k]));
        digits = std::min(digits, Agreement(first.deviations[k], second.deviations[k]));
    }
    return digits;
}

double PreciseValue(const PreciseModel& model, double x, double y) {
    int maxX = 0, maxY = 0;
    for (int j = 0; j < model.basisSize; ++j) {
        maxX = std::max(maxX, model.powerOfX[j]);
        maxY = std::max(maxY, model.powerOfY[j]);
    }
    Dd px[kMaxXPower + 1];
    Dd py[kMaxYPower + 1];
    Chebyshev(Centred(x, model.mx, model.sx), maxX, px);
    Chebyshev(Centred(y, model.my, model.sy), maxY, py);
    Dd sum;
    for (int j = 0; j < model.basisSize; ++j) {
        const int a = model.powerOfX[j], b = model.powerOfY[j];
        const Dd value = b == 0 ? px[a] : a == 0 ? py[b] : px[a] * py[b];
        sum = sum + value * Dd{model.high[j], model.low[j]};
    }
    return (sum * model.sl).hi;
}

bool RunPreciseFit(FitState& state, int u, int threads, PreciseOutcome& outcome) {
    const Frame f = MakeFrame(state, false);
    if (f.n == 0 || f.u != u || u == 0) return false;
    FitState result = state;
    if (!Solve(state, f, threads, result)) return false;
    // The same fit again in a frame of its own, whose rounding differs at
    // every step, from the centred values to the raw powers: how far the two
    // agree is how far the digits can be trusted, where a bound of the
    // rounding errors would promise too little of most fits and can miss
    // none of the costs.
    auto taken = [u](const FitState& s) {
        PreciseResult r;
        r.sigma0 = s.Sigma0;
        for (int k = 1; k <= u; ++k) {
            r.coefficients.push_back(s.NormalVector(k));
            r.deviations.push_back(s.DesignRow(k));
        }
        return r;
    };
    double digits = 0.0;
    {
        FitState check = state;
        if (Solve(state, MakeFrame(state, true), threads, check))
            digits = PreciseTrustedDigits(taken(result), taken(check));
    }
    outcome.trustedDigits = digits;
    state = std::move(result);
    return true;
}

}  // namespace polyfit
