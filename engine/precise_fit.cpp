#include "engine/precise_fit.h"

#include <algorithm>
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

// A selected term's pivot relative to its diagonal, in the Gram matrix of
// the centred polynomials, below which the terms count as dependent over
// the data: far above the rounding of a sum of 32 766 products, far below
// what any spread of distinct values gives.
constexpr double kDependentPivot = 1e-10;

struct Powers {
    int x = 0;
    int y = 0;
};

// f(X, Y) = A1 + A2·X + A3·Y + A4·XY + A5·X² + A6·Y² + … + A15·X⁷.
Powers PowersOf(int term) {
    switch (term) {
        case 1:
            return {0, 0};
        case 2:
            return {1, 0};
        case 3:
            return {0, 1};
        case 4:
            return {1, 1};
        default:
            return term % 2 == 1 ? Powers{(term - 1) / 2, 0} : Powers{0, (term - 2) / 2};
    }
}

using Vector = std::array<double, kTermCount>;
using DdVector = std::array<Dd, kTermCount>;
using Matrix = std::array<Vector, kTermCount>;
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
    Powers selectedPowers[kTermCount];
    // The basis: every term whose powers lie at or below those of a
    // selected one, in term order, as products of Chebyshev polynomials of
    // t and w. It spans the same polynomials as the selected terms' lower
    // powers, so every selected term is exactly a combination of it.
    int basisSize = 0;
    Powers basis[kTermCount];
    int maxX = 0;
    int maxY = 0;
    double mx = 0.0, sx = 1.0, my = 0.0, sy = 1.0, sl = 1.0;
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

// 1/σ² of observation o: 1 without a σ column.
double Weight(const FitState& s, int o) {
    const double sigma = s.ObservationSigmas(o);
    return sigma == 1.0 ? 1.0 : 1.0 / (sigma * sigma);
}

Frame MakeFrame(const FitState& s) {
    Frame f;
    f.n = static_cast<int>(s.ObservationTable.rows());
    f.twoVariables = s.Iopt == 2;
    bool needed[kMaxXPower + 1][kMaxYPower + 1] = {};
    for (int k = 1; k <= kTermCount; ++k) {
        if (s.TermSelection(k) != kSelected) continue;
        const Powers p = PowersOf(k);
        f.selected[f.u] = k;
        f.selectedPowers[f.u] = p;
        ++f.u;
        for (int a = 0; a <= p.x; ++a)
            for (int b = 0; b <= p.y; ++b) needed[a][b] = true;
        f.maxX = std::max(f.maxX, p.x);
        f.maxY = std::max(f.maxY, p.y);
    }
    for (int k = 1; k <= kTermCount; ++k) {
        const Powers p = PowersOf(k);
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
    f.sl = lmax > 0.0 ? PowerOfTwoAbove(lmax) * 2 : 1.0;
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
        const Powers p = f.basis[j];
        out[j] = p.y == 0 ? px[p.x] : p.x == 0 ? py[p.y] : px[p.x] * py[p.y];
    }
}

double Lead(double a) { return a; }
double Lead(const Dd& a) { return a.hi; }
double Root(double a) { return std::sqrt(a); }
Dd Sqrt(Dd a);
Dd Root(const Dd& a) { return Sqrt(a); }

// The lower triangle of the Cholesky factor of the leading n × n of `a`, in
// place; false when a pivot falls below kDependentPivot of its diagonal.
template <typename M>
bool Cholesky(M& a, int n) {
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j <= i; ++j) {
            auto x = a[i][j];
            for (int k = 0; k < j; ++k) x = x - a[i][k] * a[j][k];
            if (j < i) {
                a[i][j] = x / a[j][j];
            } else {
                if (!(Lead(x) > kDependentPivot * Lead(a[i][i]))) return false;
                a[i][i] = Root(x);
            }
        }
    }
    return true;
}

// The Gram matrix Σ b·bᵀ/σ² of the basis values, in double-double, and
// Σ b·L̂/σ², per block, added in block order.
// Every observation's basis values are kept in `values` (m a row) for the
// passes that follow.
void Gram(const Frame& f, const FitState& s, int threads, DdMatrix& gram, Vector& right,
          std::vector<Dd>& values) {
    const int blocks = (f.n + kBlock - 1) / kBlock;
    const int m = f.basisSize;
    values.resize(static_cast<std::size_t>(f.n) * static_cast<std::size_t>(m));
    std::vector<DdMatrix> g(static_cast<std::size_t>(blocks));
    std::vector<Vector> r(static_cast<std::size_t>(blocks));
    ForEachBlock(blocks, threads - 1, [&](int block) {
        DdMatrix& gb = g[static_cast<std::size_t>(block)];
        Vector& rb = r[static_cast<std::size_t>(block)];
        for (auto& row : gb) row.fill(Dd());
        rb.fill(0.0);
        const int last = std::min(f.n, (block + 1) * kBlock);
        for (int o = block * kBlock + 1; o <= last; ++o) {
            Dd* b = &values[static_cast<std::size_t>(o - 1) * static_cast<std::size_t>(m)];
            BasisValues(f, s, o, b);
            const double weight = Weight(s, o);
            const double l = Observed(s, o) / f.sl * weight;
            for (int i = 0; i < m; ++i) {
                rb[i] = rb[i] + b[i].hi * l;
                const Dd bw = weight == 1.0 ? b[i] : b[i] * weight;
                for (int j = 0; j <= i; ++j) gb[i][j] = gb[i][j] + bw * b[j];
            }
        }
    });
    for (auto& row : gram) row.fill(Dd());
    right.fill(0.0);
    for (int block = 0; block < blocks; ++block) {
        for (int i = 0; i < m; ++i) {
            right[i] = right[i] + r[static_cast<std::size_t>(block)][i];
            for (int j = 0; j <= i; ++j)
                gram[i][j] = gram[i][j] + g[static_cast<std::size_t>(block)][i][j];
        }
    }
    for (int i = 0; i < m; ++i)
        for (int j = 0; j < i; ++j) gram[j][i] = gram[i][j];
}

// The leading parts, for the pivot test and the preconditioner.
Matrix Rounded(const DdMatrix& a) {
    Matrix rounded{};
    for (int i = 0; i < kTermCount; ++i)
        for (int j = 0; j < kTermCount; ++j) rounded[i][j] = a[i][j].hi;
    return rounded;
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
void TermInBasis(const Frame& f, Powers p, DdVector& column) {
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
        const Powers q = f.basis[j];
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
    DdMatrix Z;         // m × u, orthonormal columns spanning the selected terms
    DdMatrix R;         // u × u, upper triangular: T·D = Z·R
    double D[kTermCount];  // the power of two scaling column k of T
    Matrix L;           // Cholesky factor of Zᵀ·G·Z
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

// H⁻¹·v through the Cholesky factor L of H.
Vector SolveWithFactor(const Matrix& L, int n, Vector v) {
    for (int i = 0; i < n; ++i) {
        for (int k = 0; k < i; ++k) v[i] = v[i] - L[i][k] * v[k];
        v[i] = v[i] / L[i][i];
    }
    for (int i = n - 1; i >= 0; --i) {
        for (int k = i + 1; k < n; ++k) v[i] = v[i] - L[k][i] * v[k];
        v[i] = v[i] / L[i][i];
    }
    return v;
}

// The correction of e from Σ b·r, the gradient in the basis.
Vector Correction(const Model& model, const Vector& gradient) {
    const int m = model.frame.basisSize;
    const int u = model.frame.u;
    Vector g{};
    for (int c = 0; c < u; ++c)
        for (int i = 0; i < m; ++i) g[c] = g[c] + model.Z[i][c].hi * gradient[i];
    return SolveWithFactor(model.L, u, g);
}

// One pass over the data with the solution e: each residual in
// double-double, rounded into `residuals`; the gradient Σ b·r and Σ r² in
// double-double, per block and added in block order.
void ResidualPass(const Model& model, const FitState& s, int threads,
                  const std::vector<Dd>& values, const DdVector& e,
                  std::vector<double>& residuals, Vector& gradient, Dd& squares) {
    const Frame& f = model.frame;
    const int m = f.basisSize;
    DdVector d{};  // the fit in the basis
    for (int i = 0; i < m; ++i)
        for (int c = 0; c < f.u; ++c) d[i] = d[i] + model.Z[i][c] * e[c];
    const int blocks = (f.n + kBlock - 1) / kBlock;
    std::vector<DdVector> g(static_cast<std::size_t>(blocks));
    std::vector<Dd> q(static_cast<std::size_t>(blocks));
    ForEachBlock(blocks, threads - 1, [&](int block) {
        DdVector& gb = g[static_cast<std::size_t>(block)];
        Dd& qb = q[static_cast<std::size_t>(block)];
        gb.fill(Dd());
        qb = Dd();
        const int last = std::min(f.n, (block + 1) * kBlock);
        for (int o = block * kBlock + 1; o <= last; ++o) {
            const Dd* b = &values[static_cast<std::size_t>(o - 1) * static_cast<std::size_t>(m)];
            Dd r = Dd{Observed(s, o) / f.sl};
            for (int i = 0; i < m; ++i) r = r - b[i] * d[i];
            residuals[static_cast<std::size_t>(o - 1)] = r.hi;
            const double sigma = s.ObservationSigmas(o);
            const Dd weighted = sigma == 1.0 ? r : r / Dd{sigma, 0.0};
            qb = qb + weighted * weighted;
            // The gradient in double-double too: rounded, its error would
            // be a share of the residuals, and the refinement would stop
            // there on noisy data.
            const Dd rw = sigma == 1.0 ? r : weighted / Dd{sigma, 0.0};
            for (int i = 0; i < m; ++i) gb[i] = gb[i] + b[i] * rw;
        }
    });
    DdVector sum{};
    squares = Dd();
    for (int block = 0; block < blocks; ++block) {
        for (int i = 0; i < m; ++i) sum[i] = sum[i] + g[static_cast<std::size_t>(block)][i];
        squares = squares + q[static_cast<std::size_t>(block)];
    }
    for (int i = 0; i < m; ++i) gradient[i] = sum[i].hi;
}

// Digits from a relative error.
double DigitsOf(double relative) {
    if (!(relative > 0.0)) return 15.0;
    return std::clamp(-std::log10(relative), 0.0, 15.0);
}

}  // namespace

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

bool TermsIndependentWhenCentred(const FitState& state) {
    const Frame f = MakeFrame(state);
    if (f.n == 0 || f.u == 0) return false;
    DdMatrix gram{};
    Vector right{};
    std::vector<Dd> values;
    Gram(f, state, 1, gram, right, values);
    Matrix check = Rounded(gram);
    return Cholesky(check, f.basisSize);
}

bool RunPreciseFit(FitState& state, int u, int threads, PreciseOutcome& outcome) {
    Model model;
    model.frame = MakeFrame(state);
    const Frame& f = model.frame;
    if (f.n == 0 || f.u != u || u == 0) return false;
    const int m = f.basisSize;

    DdMatrix gram{};
    Vector right{};
    std::vector<Dd> values;
    Gram(f, state, threads, gram, right, values);
    {
        Matrix check = Rounded(gram);
        if (!Cholesky(check, m)) return false;
    }
    if (!Factor(model)) return false;

    // H = Zᵀ·G·Z, the normal matrix in the orthonormal basis.
    DdMatrix hd{};
    for (int c = 0; c < u; ++c) {
        for (int k = 0; k <= c; ++k) {
            Dd sum;
            for (int i = 0; i < m; ++i) {
                Dd gz;
                for (int j = 0; j < m; ++j) gz = gz + model.Z[j][k] * gram[i][j];
                sum = sum + model.Z[i][c] * gz;
            }
            hd[c][k] = hd[k][c] = sum;
        }
    }
    const Matrix h = Rounded(hd);
    DdMatrix factor = hd;
    if (!Cholesky(factor, u)) return false;
    model.L = Rounded(factor);

    // Iterative refinement from the solution of the normal equations.
    DdVector e{};
    {
        const Vector first = Correction(model, right);
        for (int c = 0; c < u; ++c) e[c] = Dd{first[c]};
    }
    std::vector<double> residuals(static_cast<std::size_t>(f.n));
    Vector gradient{};
    Dd squares;
    double change = 1.0;
    constexpr int kMaxPasses = 6;
    for (int pass = 0; pass < kMaxPasses; ++pass) {
        ResidualPass(model, state, threads, values, e, residuals, gradient, squares);
        const Vector delta = Correction(model, gradient);
        double largestE = 0.0, largestDelta = 0.0;
        for (int c = 0; c < u; ++c) {
            largestE = std::max(largestE, Abs(e[c]));
            largestDelta = std::max(largestDelta, std::abs(delta[c]));
        }
        change = largestE > 0.0 ? largestDelta / largestE : largestDelta;
        // Near the last digit of double-double the residuals are final.
        if (!(change > 0x1p-100) || pass == kMaxPasses - 1) break;
        for (int c = 0; c < u; ++c) e[c] = e[c] + Dd{delta[c]};
    }

    // w = R⁻¹·e, and R⁻¹ itself, by back substitution.
    DdMatrix rInverse{};
    for (int c = 0; c < u; ++c) {
        for (int i = c; i >= 0; --i) {
            Dd x = i == c ? Dd{1.0} : Dd();
            for (int k = i + 1; k <= c; ++k) x = x - model.R[i][k] * rInverse[k][c];
            rInverse[i][c] = x / model.R[i][i];
        }
    }
    DdVector w{};
    for (int i = u - 1; i >= 0; --i) {
        Dd x = e[i];
        for (int k = i + 1; k < u; ++k) x = x - model.R[i][k] * w[k];
        w[i] = x / model.R[i][i];
    }

    // (ÂᵀÂ)⁻¹ = R⁻¹·H⁻¹·R⁻ᵀ = M·Mᵀ with M = R⁻¹·L⁻ᵀ.
    DdMatrix lInverse{};
    for (int c = 0; c < u; ++c) {
        for (int i = 0; i < u; ++i) {
            Dd x = i == c ? Dd{1.0} : Dd();
            for (int k = 0; k < i; ++k) x = x - factor[i][k] * lInverse[k][c];
            lInverse[i][c] = x / factor[i][i];
        }
    }
    DdMatrix mm{};
    for (int k = 0; k < u; ++k)
        for (int j = 0; j < u; ++j) {
            Dd sum;
            for (int l = k; l < u; ++l) sum = sum + rInverse[k][l] * lInverse[j][l];
            mm[k][j] = sum;
        }

    const std::int16_t redundancy = static_cast<std::int16_t>(f.n - u == 0 ? 1 : f.n - u);
    const Dd variance = squares / Dd{static_cast<double>(redundancy)};
    const Dd sigma = Sqrt(variance);

    // How far the printed digits can be trusted: the last correction and
    // the double-double rounding of the gradient carry over to w through
    // R⁻¹, and the rounding of H to the standard deviations through M.
    double conditionH = 0.0;
    {
        Matrix hInverse{};
        for (int c = 0; c < u; ++c) {
            Vector unit{};
            unit[c] = 1.0;
            const Vector column = SolveWithFactor(model.L, u, unit);
            for (int i = 0; i < u; ++i) hInverse[i][c] = column[i];
        }
        double normH = 0.0, normInverse = 0.0;
        for (int c = 0; c < u; ++c) {
            double a = 0.0, b = 0.0;
            for (int i = 0; i < u; ++i) {
                a += std::abs(h[i][c]);
                b += std::abs(hInverse[i][c]);
            }
            normH = std::max(normH, a);
            normInverse = std::max(normInverse, b);
        }
        conditionH = normH * normInverse;
    }
    double largestE = 0.0, observed = 0.0;
    for (int c = 0; c < u; ++c) largestE = std::max(largestE, Abs(e[c]));
    for (int o = 1; o <= f.n; ++o) {
        const double l = Observed(state, o) / f.sl;
        observed += l * l * Weight(state, o);
    }
    const double residualShare =
        observed > 0.0 ? std::sqrt(std::max(squares.hi, 0.0) / observed) : 0.0;
    const double eError =
        largestE * (std::max(change, 0x1p-104) + conditionH * 0x1p-104 * residualShare);
    double trusted = 15.0;
    for (int k = 0; k < u; ++k) {
        double spread = 0.0;
        for (int j = 0; j < u; ++j) spread += std::abs(rInverse[k][j].hi);
        if (w[k].hi != 0.0) trusted = std::min(trusted, DigitsOf(eError * spread / Abs(w[k])));
        double share = 0.0, size = 0.0;
        for (int j = 0; j < u; ++j) {
            double bound = 0.0;
            for (int l = k; l < u; ++l)
                bound += std::abs(rInverse[k][l].hi * lInverse[j][l].hi);
            share += bound * bound;
            size += mm[k][j].hi * mm[k][j].hi;
        }
        if (size > 0.0)
            trusted = std::min(trusted, DigitsOf(conditionH * 0x1p-104 * std::sqrt(share / size)));
    }

    FitState result = state;
    for (int k = 0; k < u; ++k) {
        result.NormalVector(k + 1) = (w[k] * (model.D[k] * f.sl)).hi;
        for (int l = 0; l <= k; ++l) {
            Dd sum;
            for (int j = 0; j < u; ++j) sum = sum + mm[k][j] * mm[l][j];
            result.NormalMatrix(PackedIndex(k + 1, l + 1)) = (sum * (model.D[k] * model.D[l])).hi;
        }
        Dd diagonal;
        for (int j = 0; j < u; ++j) diagonal = diagonal + mm[k][j] * mm[k][j];
        result.DesignRow(k + 1) = (Sqrt(diagonal) * sigma * (model.D[k] * f.sl)).hi;
    }
    for (int o = 1; o <= f.n; ++o)
        result.Residuals(o) = residuals[static_cast<std::size_t>(o - 1)] * f.sl;
    result.Sigma0Squared = (variance * (f.sl * f.sl)).hi;
    result.Sigma0 = (sigma * f.sl).hi;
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
    outcome.trustedDigits = trusted;
    state = std::move(result);
    return true;
}

}  // namespace polyfit
