#include "stats/fit_statistics.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "engine/parallel_blocks.h"
#include "engine/processors.h"
#include "engine/terms.h"
#include "stats/distributions.h"

namespace polyfit::stats {

namespace {

constexpr double kEpsilon = std::numeric_limits<double>::epsilon();
// Observations per block of the per-observation work, and at most this
// many threads for it.
constexpr int kBlockObservations = 2048;
constexpr int kMaxThreads = 8;

Value Defined(double v) {
    if (!std::isfinite(v)) return std::nullopt;
    return v;
}

// The powers of X and Y of terms A1 … A15.
struct Powers {
    int x = 0;
    int y = 0;
};
constexpr Powers kPowers[kTermCount] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}, {2, 0},
                                        {0, 2}, {3, 0}, {0, 3}, {4, 0}, {0, 4},
                                        {5, 0}, {0, 5}, {6, 0}, {0, 6}, {7, 0}};
constexpr int kMaxPower = 7;

// The run's terms: those whose standard deviation it gave, whatever is
// ticked now.
std::vector<int> RunTerms(const FitState& state) {
    std::vector<int> terms;
    for (int k = 1; k <= kTermCount; ++k) {
        if (state.CoefficientSigmas(k).isReal()) terms.push_back(k);
    }
    return terms;
}

// Every lower power of each term is a term too: then the terms span the
// same polynomials as the Chebyshev products of the same powers.
bool Closed(const std::vector<int>& terms) {
    bool present[kMaxPower + 1][kMaxPower + 1] = {};
    for (int k : terms) present[kPowers[k - 1].x][kPowers[k - 1].y] = true;
    for (int k : terms) {
        for (int a = 0; a <= kPowers[k - 1].x; ++a)
            for (int b = 0; b <= kPowers[k - 1].y; ++b)
                if (!present[a][b]) return false;
    }
    return true;
}

void Chebyshev(double t, int degree, double* p) {
    p[0] = 1.0;
    if (degree >= 1) p[1] = t;
    for (int k = 1; k < degree; ++k) p[k + 1] = 2.0 * t * p[k] - p[k - 1];
}

void Frame(double lo, double hi, double& centre, double& scale) {
    centre = lo / 2 + hi / 2;
    const double half = hi / 2 - lo / 2;
    scale = half > 0.0 && std::isfinite(half) ? half : 1.0;
}

// The column values of the geometry at (x, y), one per term. The raw terms'
// powers are plain products: a leverage does not hang on pow's last bit.
void Columns(const FitStatistics& s, const std::vector<int>& terms, double x, double y,
             double* out) {
    double px[kMaxPower + 1];
    double py[kMaxPower + 1];
    if (s.chebyshevColumns) {
        Chebyshev((x - s.centreX) / s.scaleX, kMaxPower, px);
        Chebyshev((y - s.centreY) / s.scaleY, kMaxPower, py);
    } else {
        px[0] = py[0] = 1.0;
        for (int k = 1; k <= kMaxPower; ++k) {
            px[k] = px[k - 1] * x;
            py[k] = py[k - 1] * y;
        }
    }
    for (std::size_t f = 0; f < terms.size(); ++f) {
        const Powers p = kPowers[terms[f] - 1];
        out[f] = px[p.x] * py[p.y];
    }
}

// T(i, j), i ≤ j, 0-based, packed by columns.
constexpr std::size_t Packed(int i, int j) { return static_cast<std::size_t>(j) * (j + 1) / 2 + i; }

// ‖Tᵀ·b‖²: bᵀ·N⁻¹·b as a sum of squares, never negative.
double Quadratic(const std::vector<double>& t, int u, const double* b) {
    double sum = 0.0;
    for (int j = 0; j < u; ++j) {
        double z = 0.0;
        for (int i = 0; i <= j; ++i) z += t[Packed(i, j)] * b[i];
        sum += z * z;
    }
    return sum;
}

// The fit's geometry: R with N = RᵀR (upper, r[j·u + i] for i ≤ j), its
// inverse T, and Qᵀ·(observed/σ) in its first u places, which R·x also is.
struct Geometry {
    int u = 0;
    std::vector<double> r;
    std::vector<double> t;
    std::vector<double> qty;
};

std::vector<double> Inverse(const Geometry& g);

// From the run's own N⁻¹ and solution: the upper T with N⁻¹ = T·Tᵀ, found
// from the last column back, then R = T⁻¹ and R·x. False when N⁻¹ is not
// positive definite in doubles.
bool FromInverse(const FitState& state, const std::vector<int>& terms, Geometry& g) {
    const int u = static_cast<int>(terms.size());
    auto m = [&](int i, int j) {  // 0-based, either triangle
        return i >= j ? state.NormalMatrix(PackedIndex(i + 1, j + 1))
                      : state.NormalMatrix(PackedIndex(j + 1, i + 1));
    };
    g.u = u;
    std::vector<double> t(Packed(u - 1, u - 1) + 1, 0.0);
    for (int j = u - 1; j >= 0; --j) {
        double d = m(j, j);
        for (int k = j + 1; k < u; ++k) d -= t[Packed(j, k)] * t[Packed(j, k)];
        if (!(d > 0.0) || !std::isfinite(d)) return false;
        const double tjj = std::sqrt(d);
        t[Packed(j, j)] = tjj;
        for (int i = 0; i < j; ++i) {
            double v = m(i, j);
            for (int k = j + 1; k < u; ++k) v -= t[Packed(i, k)] * t[Packed(j, k)];
            t[Packed(i, j)] = v / tjj;
        }
    }
    // R = T⁻¹ by back substitution, column by column.
    g.r.assign(static_cast<std::size_t>(u) * u, 0.0);
    auto r = [&](int i, int j) -> double& { return g.r[static_cast<std::size_t>(j) * u + i]; };
    for (int j = 0; j < u; ++j) {
        r(j, j) = 1.0 / t[Packed(j, j)];
        for (int i = j - 1; i >= 0; --i) {
            double sum = 0.0;
            for (int k = i + 1; k <= j; ++k) sum += t[Packed(i, k)] * r(k, j);
            r(i, j) = -sum / t[Packed(i, i)];
        }
    }
    g.t = std::move(t);
    g.qty.assign(u, 0.0);
    for (int i = 0; i < u; ++i) {
        double sum = 0.0;
        for (int j = i; j < u; ++j) sum += r(i, j) * state.Coefficients(terms[j]);
        g.qty[i] = sum;
    }
    for (double v : g.qty)
        if (!std::isfinite(v)) return false;
    return true;
}

// Householder QR of the weighted columns (and the weighted observed values
// beside them), column by column. False when a column turns out to be
// dependent on those before.

bool Decompose(const FitState& state, const FitStatistics& s, const std::vector<int>& terms,
               Geometry& g) {
    const int n = s.n;
    const int u = static_cast<int>(terms.size());
    const int yColumn = YColumn(state.Iopt);
    const int observedColumn = ObservedColumn(state.Iopt);
    // u columns of the design and the observed values last, column-major.
    std::vector<double> a(static_cast<std::size_t>(n) * (u + 1));
    auto at = [&](int row, int column) -> double& {
        return a[static_cast<std::size_t>(column) * n + row];
    };
    double row[kTermCount];
    for (int i = 0; i < n; ++i) {
        const int o = i + 1;
        Columns(s, terms, state.ObservationTable(o, kXColumn), state.ObservationTable(o, yColumn),
                row);
        const double sigma = state.ObservationSigmas(o);
        for (int f = 0; f < u; ++f) at(i, f) = row[f] / sigma;
        at(i, u) = state.ObservationTable(o, observedColumn) / sigma;
    }
    g.u = u;
    g.r.assign(static_cast<std::size_t>(u) * u, 0.0);
    g.qty.assign(u, 0.0);
    for (int j = 0; j < u; ++j) {
        double largest = 0.0;
        for (int i = j; i < n; ++i) largest = std::max(largest, std::fabs(at(i, j)));
        if (!(largest > 0.0) || !std::isfinite(largest)) return false;
        double squares = 0.0;
        for (int i = j; i < n; ++i) {
            const double v = at(i, j) / largest;
            squares += v * v;
        }
        const double norm = largest * std::sqrt(squares);
        const double x0 = at(j, j);
        const double alpha = x0 >= 0.0 ? -norm : norm;
        // v = column − alpha·e1, vᵀv = 2·norm·(norm + |x0|).
        at(j, j) = x0 - alpha;
        const double vv = 2.0 * norm * (norm + std::fabs(x0));
        if (!(vv > 0.0) || !std::isfinite(vv)) return false;
        for (int k = j + 1; k <= u; ++k) {
            double dot = 0.0;
            for (int i = j; i < n; ++i) dot += at(i, j) * at(i, k);
            const double factor = 2.0 * dot / vv;
            for (int i = j; i < n; ++i) at(i, k) -= factor * at(i, j);
        }
        g.r[static_cast<std::size_t>(j) * u + j] = alpha;
        for (int k = j + 1; k < u; ++k) g.r[static_cast<std::size_t>(k) * u + j] = at(j, k);
        g.qty[j] = at(j, u);
    }
    // A diagonal element lost in rounding next to the others: dependent.
    double biggest = 0.0;
    for (int j = 0; j < u; ++j)
        biggest = std::max(biggest, std::fabs(g.r[static_cast<std::size_t>(j) * u + j]));
    for (int j = 0; j < u; ++j) {
        if (std::fabs(g.r[static_cast<std::size_t>(j) * u + j]) <= biggest * u * kEpsilon)
            return false;
    }
    g.t = Inverse(g);
    return true;
}

// T = R⁻¹, upper, packed by columns: N⁻¹ = T·Tᵀ.
std::vector<double> Inverse(const Geometry& g) {
    const int u = g.u;
    auto r = [&](int i, int j) { return g.r[static_cast<std::size_t>(j) * u + i]; };
    std::vector<double> t(Packed(u - 1, u - 1) + 1, 0.0);
    for (int j = 0; j < u; ++j) {
        t[Packed(j, j)] = 1.0 / r(j, j);
        for (int i = j - 1; i >= 0; --i) {
            double sum = 0.0;
            for (int k = i + 1; k <= j; ++k) sum += r(i, k) * t[Packed(k, j)];
            t[Packed(i, j)] = -sum / r(i, i);
        }
    }
    return t;
}

// The quantile of the intervals at `level`: Student's t with ν degrees of
// freedom, or the normal with absolute σ.
double IntervalQuantile(double level, int dof, bool absolute) {
    const double q = 1.0 - (1.0 - level) / 2.0;
    return absolute ? NormalQuantile(q) : StudentQuantile(q, dof);
}

std::optional<Interval> Around(double value, Value half) {
    if (!half || !std::isfinite(value)) return std::nullopt;
    return Interval{value - *half, value + *half};
}

// R's logLik of lm, from the weighted residual sum of squares. Without
// residual freedom the residuals are rounding noise, whose logarithm would
// be a number made up.
Value LogLikelihood(double sumLogWeights, int n, int dof, double rss) {
    if (dof <= 0 || !(rss > 0.0)) return std::nullopt;
    return Defined(0.5 * (sumLogWeights - n * (std::log(2.0 * std::numbers::pi) + 1.0 -
                                               std::log(double(n)) + std::log(rss))));
}

void Criteria(Value logLikelihood, int n, int u, Value& aic, Value& bic) {
    if (!logLikelihood) return;
    aic = Defined(-2.0 * *logLikelihood + 2.0 * (u + 1));
    bic = Defined(-2.0 * *logLikelihood + std::log(double(n)) * (u + 1));
}

void ChooseModel(FitStatistics& s) {
    const int count = static_cast<int>(s.models.size());
    s.keptModel = count - 1;
    if (count <= 1) {
        s.keptModel = 0;
        s.keptReason = ModelReason::OnlyModel;
        return;
    }
    const double alpha = 1.0 - s.level;
    int last = 0;
    for (int k = 1; k < count; ++k) {
        const Value p = s.models[k].fP;
        if (!p) {
            s.keptReason = ModelReason::Undetermined;
            return;
        }
        if (*p < alpha) last = k;
    }
    s.keptModel = last;
    s.keptReason = last == 0           ? ModelReason::NoTermHelps
                   : last == count - 1 ? ModelReason::AllTermsHelp
                                       : ModelReason::LastAddedHelps;
}

}  // namespace

FitStatistics StatisticsOf(const FitState& state, const StatisticsOptions& options) {
    FitStatistics s;
    s.level = options.level;
    const std::vector<int> terms = RunTerms(state);
    const int n = state.ObservationCount;
    const int u = static_cast<int>(terms.size());
    if (n <= 0 || u == 0 || n < u || state.Residuals.size() != static_cast<std::size_t>(n) ||
        state.ObservationSigmas.size() != static_cast<std::size_t>(n) ||
        state.ObservationTable.rows() != static_cast<std::size_t>(n)) {
        return s;
    }
    s.n = n;
    s.u = u;
    s.dof = n - u;
    s.twoVariables = state.Iopt == 2;
    s.weighted = state.SigmaColumn;
    s.precise = state.PreciseResults;
    const bool absolute = options.absoluteSigma && state.SigmaColumn;
    s.sigmaKind = absolute ? SigmaKind::Absolute : SigmaKind::Scaled;
    const bool scaleKnown = s.dof > 0;
    if (scaleKnown) s.sigma0 = Defined(state.Sigma0);
    // The scale of every standard deviation: σ0, or 1 when σ are absolute.
    const Value scale = absolute ? Value(1.0) : s.sigma0;

    const int observedColumn = ObservedColumn(state.Iopt);
    const int yColumn = YColumn(state.Iopt);
    const bool hasConstant = terms.front() == 1;
    s.centred = hasConstant;

    // The covariance from the run's own N⁻¹, the lower triangle packed by rows.
    auto inverse = [&](int i, int j) {  // 0-based
        return i >= j ? state.NormalMatrix(PackedIndex(i + 1, j + 1))
                      : state.NormalMatrix(PackedIndex(j + 1, i + 1));
    };
    const double quantile = IntervalQuantile(s.level, s.dof, absolute);
    for (int f = 0; f < u; ++f) {
        CoefficientStatistics c;
        c.term = terms[f];
        c.value = state.Coefficients(terms[f]);
        if (absolute) {
            c.sd = Defined(std::sqrt(inverse(f, f)));
        } else if (scaleKnown) {
            c.sd = Defined(state.CoefficientSigmas(terms[f]).real());
        }
        if (c.sd && *c.sd > 0.0) {
            c.t = Defined(c.value / *c.sd);
            if (c.t)
                c.p = Defined(absolute ? NormalTwoSidedP(*c.t) : StudentTwoSidedP(*c.t, s.dof));
        }
        if (c.sd) c.interval = Around(c.value, Defined(quantile * *c.sd));
        s.coefficients.push_back(c);
    }
    s.covariance.assign(u, std::vector<Value>(u));
    s.correlation.assign(u, std::vector<Value>(u));
    for (int i = 0; i < u; ++i) {
        for (int j = 0; j < u; ++j) {
            if (scale) s.covariance[i][j] = Defined(*scale * *scale * inverse(i, j));
            const double d = inverse(i, i) * inverse(j, j);
            if (d > 0.0) {
                s.correlation[i][j] =
                    i == j ? Value(1.0)
                           : Defined(std::clamp(inverse(i, j) / std::sqrt(d), -1.0, 1.0));
            }
            if (j > i && s.correlation[i][j] && std::fabs(*s.correlation[i][j]) > 0.99) {
                s.strongCorrelations.push_back({terms[i], terms[j], *s.correlation[i][j]});
            }
        }
    }

    // The fit as a whole, as summary.lm forms it from the fitted values.
    double sumWeights = 0.0, sumLogWeights = 0.0, rss = 0.0, sumSigmaSquares = 0.0;
    std::vector<double> fitted(n);
    for (int i = 0; i < n; ++i) {
        const int o = i + 1;
        const double sigma = state.ObservationSigmas(o);
        const double w = 1.0 / (sigma * sigma);
        fitted[i] = state.ObservationTable(o, observedColumn) - state.Residuals(o);
        sumWeights += w;
        sumLogWeights += -2.0 * std::log(sigma);
        const double scaled = state.Residuals(o) / sigma;
        rss += scaled * scaled;
        sumSigmaSquares += sigma * sigma;
    }
    double mss = 0.0;
    if (hasConstant) {
        double mean = 0.0;
        for (int i = 0; i < n; ++i) {
            const double sigma = state.ObservationSigmas(i + 1);
            mean += fitted[i] / (sigma * sigma) / sumWeights;
        }
        for (int i = 0; i < n; ++i) {
            const double d = (fitted[i] - mean) / state.ObservationSigmas(i + 1);
            mss += d * d;
        }
    } else {
        for (int i = 0; i < n; ++i) {
            const double d = fitted[i] / state.ObservationSigmas(i + 1);
            mss += d * d;
        }
    }
    const double total = mss + rss;
    const int constantDof = hasConstant ? 1 : 0;
    if (scaleKnown) {
        if (u == constantDof) {
            s.r2 = 0.0;
            s.r2Adjusted = 0.0;
        } else {
            s.r2 = Defined(mss / total);
            if (s.r2)
                s.r2Adjusted = Defined(1.0 - (1.0 - *s.r2) * (double(n - constantDof) / s.dof));
            s.fNumeratorDof = u - constantDof;
            s.fDenominatorDof = s.dof;
            s.f = Defined((mss / s.fNumeratorDof) / (rss / s.dof));
            if (s.f) s.fP = Defined(FUpperP(*s.f, s.fNumeratorDof, s.dof));
        }
    }
    s.logLikelihood = LogLikelihood(sumLogWeights, n, s.dof, rss);
    Criteria(s.logLikelihood, n, u, s.aic, s.bic);
    if (state.SigmaColumn) s.chiSquare = ChiSquareOf(state);

    // The geometry: leverages, predictions and the model chain. The run's
    // own N⁻¹ gives it at once; the precise computation's results, whose
    // raw terms the doubles cannot tell apart, get it from a QR of better
    // columns, as does an N⁻¹ that rounding left indefinite.
    Geometry g;
    bool geometry = !state.PreciseResults && FromInverse(state, terms, g);
    s.chebyshevColumns = !geometry && Closed(terms);
    if (s.chebyshevColumns) {
        double xlo = INFINITY, xhi = -INFINITY, ylo = INFINITY, yhi = -INFINITY;
        for (int o = 1; o <= n; ++o) {
            xlo = std::min(xlo, state.ObservationTable(o, kXColumn));
            xhi = std::max(xhi, state.ObservationTable(o, kXColumn));
            ylo = std::min(ylo, state.ObservationTable(o, yColumn));
            yhi = std::max(yhi, state.ObservationTable(o, yColumn));
        }
        Frame(xlo, xhi, s.centreX, s.scaleX);
        Frame(ylo, yhi, s.centreY, s.scaleY);
    }
    s.defaultNewSigma = state.SigmaColumn ? std::sqrt(sumSigmaSquares / n) : 1.0;
    if (!geometry) geometry = Decompose(state, s, terms, g);
    if (geometry) s.inverseFactor = g.t;

    const double cooksLimit = 4.0 / n;
    s.observations.resize(n);
    // Each observation on whichever thread takes its block, into its own place.
    const int blocks = (n + kBlockObservations - 1) / kBlockObservations;
    const int helpers = std::clamp(UsableProcessors(), 1, kMaxThreads) - 1;
    ForEachBlock(blocks, blocks > 1 ? helpers : 0, [&](int block) {
        double row[kTermCount];
        const int last = std::min(n, (block + 1) * kBlockObservations);
        for (int i = block * kBlockObservations; i < last; ++i) {
            const int o = i + 1;
            ObservationStatistics& ob = s.observations[i];
            ob.row = o;
            ob.x = state.ObservationTable(o, kXColumn);
            if (s.twoVariables) ob.y = state.ObservationTable(o, yColumn);
            ob.observed = state.ObservationTable(o, observedColumn);
            ob.fitted = fitted[i];
            ob.residual = state.Residuals(o);
            if (geometry) {
                const double sigma = state.ObservationSigmas(o);
                Columns(s, terms, ob.x, state.ObservationTable(o, yColumn), row);
                for (int f = 0; f < u; ++f) row[f] /= sigma;
                double h = Quadratic(g.t, u, row);
                // As R's lm.influence: a leverage this near 1 is 1.
                if (h >= 1.0 - 10.0 * kEpsilon) h = 1.0;
                ob.leverage = Defined(h);
                if (scale && h < 1.0 && *scale > 0.0) {
                    const double e = ob.residual / sigma;
                    ob.standardized = Defined(e / (*scale * std::sqrt(1.0 - h)));
                    if (ob.standardized) {
                        ob.cooks = Defined(*ob.standardized * *ob.standardized * h / (1.0 - h) / u);
                    }
                }
            }
            ob.largeResidual = ob.standardized && std::fabs(*ob.standardized) > 3.0;
            ob.influential = ob.cooks && *ob.cooks > cooksLimit;
        }
    });
    for (int i = 0; i < n; ++i) {
        if (s.observations[i].marked()) s.marked.push_back(i);
    }

    // The chain: the model of the first k terms leaves the residual sum of
    // squares of the full model plus the squares of Qᵀ·y beyond its k.
    if (geometry) {
        std::vector<double> rssOf(u + 1, 0.0);
        rssOf[u] = rss;
        for (int k = u - 1; k >= 1; --k) rssOf[k] = rssOf[k + 1] + g.qty[k] * g.qty[k];
        for (int k = 1; k <= u; ++k) {
            ModelStep m;
            m.terms.assign(terms.begin(), terms.begin() + k);
            m.u = k;
            m.dof = n - k;
            if (m.dof > 0) {
                m.sigma0 = Defined(k == u && s.sigma0 ? *s.sigma0 : std::sqrt(rssOf[k] / m.dof));
                if (k == constantDof) {
                    m.r2Adjusted = 0.0;
                } else if (k == u) {
                    m.r2Adjusted = s.r2Adjusted;
                } else if (total > 0.0) {
                    m.r2Adjusted =
                        Defined(1.0 - (rssOf[k] / total) * (double(n - constantDof) / m.dof));
                }
                if (k > 1) {
                    const double added = rssOf[k - 1] - rssOf[k];
                    const Value fk = Defined(added / (rssOf[k] / m.dof));
                    if (fk) m.fP = Defined(FUpperP(*fk, 1, m.dof));
                }
            }
            Criteria(LogLikelihood(sumLogWeights, n, m.dof, rssOf[k]), n, k, m.aic, m.bic);
            s.models.push_back(m);
        }
        ChooseModel(s);
    } else {
        // Without the geometry there is no chain to choose from.
        s.keptReason = ModelReason::Undetermined;
    }

    for (const PredictionPoint& p : options.at) {
        s.predictions.push_back(Predict(state, s, p.x, p.y, options.newSigma));
    }
    // The σ of a new observation the options gave, for later predictions.
    if (options.newSigma) s.defaultNewSigma = *options.newSigma;
    return s;
}

Prediction Predict(const FitState& state, const FitStatistics& s, double x, double y,
                   std::optional<double> newSigma) {
    Prediction p;
    p.x = x;
    p.y = s.twoVariables ? y : 0.0;
    if (s.n == 0) return p;
    std::vector<int> terms;
    for (const CoefficientStatistics& c : s.coefficients) terms.push_back(c.term);
    double value = 0.0;
    if (state.PreciseResults) {
        value = PreciseValue(state.PreciseFit, x, p.y);
    } else {
        for (const CoefficientStatistics& c : s.coefficients)
            value = value + c.value * DesignValue(c.term, x, p.y);
    }
    p.value = Defined(value);
    const bool absolute = s.sigmaKind == SigmaKind::Absolute;
    p.newSigma = s.weighted ? newSigma.value_or(s.defaultNewSigma) : 1.0;
    const Value scale = absolute ? Value(1.0) : s.sigma0;
    if (!p.value || !scale || s.inverseFactor.empty()) return p;
    double row[kTermCount];
    Columns(s, terms, x, p.y, row);
    const double variance = *scale * *scale * Quadratic(s.inverseFactor, s.u, row);
    p.sd = Defined(std::sqrt(variance));
    if (!p.sd) return p;
    const double quantile = IntervalQuantile(s.level, s.dof, absolute);
    const double newVariance = *scale * *scale * p.newSigma * p.newSigma;
    p.confidence = Around(*p.value, Defined(quantile * *p.sd));
    p.prediction = Around(*p.value, Defined(quantile * std::sqrt(variance + newVariance)));
    return p;
}

bool OfferedLevel(double level) { return level == 0.90 || level == 0.95 || level == 0.99; }

}  // namespace polyfit::stats
