#include "plot/model_digits.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>

#include "engine/double_double.h"
#include "engine/number_conversion.h"
#include "plot/number_labels.h"

namespace polyfit::plot {

namespace {

using Dd = DoubleDouble;

// Points across the range of X (and of Y, for two-variable data) at which
// the printed polynomial is held against the curve: a polynomial of degree
// at most 7 has no wiggle that so fine a grid misses.
constexpr int kGrid = 65;
constexpr int kTwoVariableGrid = 17;

int Exponent(double value) { return static_cast<int>(std::floor(std::log10(std::fabs(value)))); }

// The value `value` is printed as at decimal place 10^place, in
// double-double: the correctly rounded decimal, by the conversion every
// number text uses.
Dd Printed(double value, int place) {
    if (value == 0.0 || !std::isfinite(value)) return {};
    const int digits = Exponent(value) - place + 1;
    if (digits < 1) {
        // Rounds to 0 or to one unit of the place.
        const double unit = std::pow(10.0, place);
        return Dd{std::round(value / unit) * unit, 0.0};
    }
    char buffer[64];
    const auto written = WriteDouble(buffer, buffer + sizeof buffer - 1, value,
                                     std::chars_format::scientific, std::min(digits, 40) - 1);
    *written.ptr = '\0';
    const char* text = buffer;
    Dd mantissa;
    int count = 0;
    const char* p = text;
    const bool negative = *p == '-';
    if (negative) ++p;
    for (; *p != '\0' && *p != 'e'; ++p) {
        if (*p < '0' || *p > '9') continue;
        mantissa = mantissa * 10.0 + Dd{static_cast<double>(*p - '0'), 0.0};
        ++count;
    }
    int exponent = (*p == 'e' ? std::atoi(p + 1) : 0) - (count - 1);
    Dd scale{1.0, 0.0};
    const Dd ten{10.0, 0.0};
    for (; exponent > 0; --exponent) scale = scale * ten;
    for (; exponent < 0; ++exponent) scale = scale / ten;
    const Dd result = mantissa * scale;
    return negative ? -result : result;
}

// x^p·y^q in double-double.
Dd TermValue(int k, double x, double y) {
    int px = 0, py = 0;
    if (k == 2) px = 1;
    if (k == 3) py = 1;
    if (k == 4) px = py = 1;
    if (k >= 5) (k % 2 == 1 ? px : py) = k % 2 == 1 ? (k - 1) / 2 : (k - 2) / 2;
    Dd value{1.0, 0.0};
    for (int i = 0; i < px; ++i) value = value * x;
    for (int i = 0; i < py; ++i) value = value * y;
    return value;
}

struct Range {
    double xlo, xhi, ylo, yhi;
};

// The least and largest X and Y of a fit with observations.
Range DataRange(const FitSnapshot& fit) {
    Range r{fit.x[0], fit.x[0], fit.y[0], fit.y[0]};
    for (std::size_t o = 0; o < fit.size(); ++o) {
        r.xlo = std::min(r.xlo, fit.x[o]);
        r.xhi = std::max(r.xhi, fit.x[o]);
        r.ylo = std::min(r.ylo, fit.y[o]);
        r.yhi = std::max(r.yhi, fit.y[o]);
    }
    return r;
}

}  // namespace

int DefaultPlace(double coefficient, double deviation) {
    // A deviation below the fifteenth digit is rounding noise of an exact
    // fit: the coefficient is written to its fifteen digits instead.
    if (std::isfinite(deviation) && deviation > std::fabs(coefficient) * 1e-13)
        return PlaceOfDeviation(deviation);
    return coefficient == 0.0 ? 0 : Exponent(coefficient) - 14;
}

std::vector<int> ModelPlaces(const FitSnapshot& fit) {
    bool drawsCurve = true;
    return ModelPlaces(fit, drawsCurve);
}

std::vector<int> ModelPlaces(const FitSnapshot& fit, bool& drawsCurve) {
    drawsCurve = true;
    const std::size_t u = fit.terms.size();
    std::vector<int> places(u);
    std::vector<int> finest(u);
    for (std::size_t i = 0; i < u; ++i) {
        const int k = fit.terms[i];
        const double c = fit.coefficients(k);
        places[i] = DefaultPlace(c, fit.deviations(k));
        finest[i] = c == 0.0 || !std::isfinite(c) ? places[i] : Exponent(c) - 16;
        places[i] = std::max(places[i], finest[i]);
    }
    if (fit.size() == 0 || !(fit.sigma0 > 0.0) || !std::isfinite(fit.sigma0)) return places;

    // The grid over the data's range.
    const auto [xlo, xhi, ylo, yhi] = DataRange(fit);
    bool usesY = false;
    for (int k : fit.terms) usesY = usesY || TermCatalogue()(k).involvesY;
    std::vector<std::pair<double, double>> points;
    const int across = usesY ? kTwoVariableGrid : kGrid;
    const int down = usesY ? kTwoVariableGrid : 1;
    for (int i = 0; i < across; ++i) {
        const double x = xlo + (xhi - xlo) * i / (across - 1);
        for (int j = 0; j < down; ++j) {
            const double y = down == 1 ? 0.0 : ylo + (yhi - ylo) * j / (down - 1);
            points.emplace_back(i == across - 1 ? xhi : x, down > 1 && j == down - 1 ? yhi : y);
        }
    }

    // terms[p][i]: term i at point p; gap[p]: printed − fitted.
    const std::size_t n = points.size();
    std::vector<Dd> terms(n * u);
    std::vector<Dd> gap(n);
    std::vector<Dd> printed(u);
    double size = 0.0;  // of the curve
    for (std::size_t i = 0; i < u; ++i)
        printed[i] = Printed(fit.coefficients(fit.terms[i]), places[i]);
    for (std::size_t p = 0; p < n; ++p) {
        Dd sum;
        Dd exact;
        for (std::size_t i = 0; i < u; ++i) {
            const int k = fit.terms[i];
            terms[p * u + i] = TermValue(k, points[p].first, points[p].second);
            sum = sum + printed[i] * terms[p * u + i];
            exact = exact + terms[p * u + i] * fit.coefficients(k);
        }
        // The curve as the picture draws it; the precise computation's own
        // form when it made the fit.
        const Dd curve = fit.precise ? Dd{ModelValue(fit, points[p].first, points[p].second), 0.0}
                                     : exact;
        gap[p] = sum - curve;
        size = std::max(size, std::fabs(curve.hi));
    }
    // A σ0 below the curve's last digits is rounding noise of an exact fit,
    // which no printed digit needs to follow.
    const double tolerance = std::max(fit.sigma0 / 10, size * 1e-13);
    for (;;) {
        double worst = 0.0;
        for (const Dd& g : gap) worst = std::max(worst, std::fabs(g.hi));
        if (worst <= tolerance) break;
        drawsCurve = false;
        // The coefficient whose rounding moves the polynomial most.
        std::size_t pick = u;
        double largest = 0.0;
        for (std::size_t i = 0; i < u; ++i) {
            if (places[i] <= finest[i]) continue;
            const Dd error = printed[i] - Dd{fit.coefficients(fit.terms[i]), 0.0};
            double moved = 0.0;
            for (std::size_t p = 0; p < n; ++p)
                moved = std::max(moved, std::fabs((error * terms[p * u + i]).hi));
            if (pick == u || moved > largest) {
                pick = i;
                largest = moved;
            }
        }
        if (pick == u) break;
        drawsCurve = true;
        const Dd before = printed[pick];
        --places[pick];
        printed[pick] = Printed(fit.coefficients(fit.terms[pick]), places[pick]);
        const Dd change = printed[pick] - before;
        for (std::size_t p = 0; p < n; ++p) gap[p] = gap[p] + change * terms[p * u + pick];
    }
    return places;
}

namespace {

// T_a(t) = Σ_i kChebyshev[a][i]·t^i.
constexpr double kChebyshev[8][8] = {
    {1, 0, 0, 0, 0, 0, 0, 0},      {0, 1, 0, 0, 0, 0, 0, 0},       {-1, 0, 2, 0, 0, 0, 0, 0},
    {0, -3, 0, 4, 0, 0, 0, 0},     {1, 0, -8, 0, 8, 0, 0, 0},      {0, 5, 0, -20, 0, 16, 0, 0},
    {-1, 0, 18, 0, -48, 0, 32, 0}, {0, -7, 0, 56, 0, -112, 0, 64}};

double Binomial(int n, int k) {
    double c = 1.0;
    for (int i = 1; i <= k; ++i) c = c * (n - k + i) / i;
    return c;
}

// A short decimal in the middle of lo … hi, to the decade of the range, and
// that decade.
double ShortCentre(double lo, double hi, int& place) {
    const double middle = lo / 2 + hi / 2;
    const double range = hi - lo;
    place = range > 0.0 ? Exponent(range) : (middle == 0.0 ? 0 : Exponent(middle) - 2);
    const double centre = Printed(middle, place).hi;
    // Written with no more digits than it has: 100000, not 100000.0.
    while (centre != 0.0 && Printed(centre, place + 1).hi == centre) ++place;
    return centre;
}

// p^n in double-double.
Dd Power(Dd p, int n) {
    Dd r{1.0, 0.0};
    for (int i = 0; i < n; ++i) r = r * p;
    return r;
}

}  // namespace

std::optional<CentredModel> CentredForm(const FitSnapshot& fit) {
    if (!fit.precise || fit.size() == 0) return std::nullopt;
    bool drawsCurve = true;
    ModelPlaces(fit, drawsCurve);
    if (drawsCurve) return std::nullopt;
    const PreciseModel& m = fit.preciseFit;
    const auto [xlo, xhi, ylo, yhi] = DataRange(fit);
    CentredModel c;
    c.centreX = ShortCentre(xlo, xhi, c.centreXPlace);
    c.centreY = ShortCentre(ylo, yhi, c.centreYPlace);
    // Σ d(j)·T_a(t)·T_b(w) in powers t^i·w^k, then t = (X' + δx)/sx with
    // X' = X − centreX and δx = centreX − mx, each expanded binomially.
    Dd monomial[8][8];
    for (int j = 0; j < m.basisSize; ++j) {
        const Dd d{m.high[j], m.low[j]};
        for (int i = 0; i <= m.powerOfX[j]; ++i)
            for (int k = 0; k <= m.powerOfY[j]; ++k) {
                const double factor = kChebyshev[m.powerOfX[j]][i] * kChebyshev[m.powerOfY[j]][k];
                if (factor != 0.0) monomial[i][k] = monomial[i][k] + d * factor;
            }
    }
    const Dd dx = TwoSum(c.centreX, -m.mx);
    const Dd dy = TwoSum(c.centreY, -m.my);
    const Dd inverseX{1.0 / m.sx, 0.0}, inverseY{1.0 / m.sy, 0.0};  // powers of two
    const Dd scaledX = dx * inverseX, scaledY = dy * inverseY;
    double xSpan = std::max(std::fabs(xhi - c.centreX), std::fabs(xlo - c.centreX));
    double ySpan = std::max(std::fabs(yhi - c.centreY), std::fabs(ylo - c.centreY));
    std::vector<Dd> values;
    for (int r = 0; r < 8; ++r)
        for (int s = 0; s < 8; ++s) {
            Dd sum;
            bool any = false;
            for (int i = r; i < 8; ++i)
                for (int k = s; k < 8; ++k) {
                    if (monomial[i][k].hi == 0.0) continue;
                    any = true;
                    sum = sum + monomial[i][k] * Power(scaledX, i - r) * Power(scaledY, k - s) *
                                    (Binomial(i, r) * Binomial(k, s));
                }
            if (!any) continue;
            const Dd value = sum * Power(inverseX, r) * Power(inverseY, s) * m.sl;
            c.powerOfX.push_back(r);
            c.powerOfY.push_back(s);
            values.push_back(value);
        }
    // Each term's rounding may move the curve by its share of a tenth of σ0
    // over the data, and no coefficient gets more than seventeen digits.
    const double tolerance = fit.sigma0 > 0.0 && std::isfinite(fit.sigma0) ? fit.sigma0 / 10 : 0.0;
    for (std::size_t i = 0; i < values.size(); ++i) {
        const double v = values[i].hi;
        c.coefficients.push_back(v);
        const double reach = std::pow(xSpan, c.powerOfX[i]) * std::pow(ySpan, c.powerOfY[i]);
        const int finest = v == 0.0 ? 0 : Exponent(v) - 16;
        int place = finest;
        if (tolerance > 0.0 && reach > 0.0) {
            const double share = 2 * tolerance / (reach * static_cast<double>(values.size()));
            place = std::max(finest, static_cast<int>(std::floor(std::log10(share))));
        }
        c.places.push_back(v == 0.0 ? 0 : place);
    }
    return c;
}

}  // namespace polyfit::plot
