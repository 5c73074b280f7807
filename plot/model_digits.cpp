#include "plot/model_digits.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "engine/double_double.h"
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
// double-double: the correctly rounded decimal, as printf writes it.
Dd Printed(double value, int place) {
    if (value == 0.0 || !std::isfinite(value)) return {};
    const int digits = Exponent(value) - place + 1;
    if (digits < 1) {
        // Rounds to 0 or to one unit of the place.
        const double unit = std::pow(10.0, place);
        return Dd{std::round(value / unit) * unit, 0.0};
    }
    char text[64];
    std::snprintf(text, sizeof text, "%.*e", std::min(digits, 40) - 1, value);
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

}  // namespace

int DefaultPlace(double coefficient, double deviation) {
    // A deviation below the fifteenth digit is rounding noise of an exact
    // fit: the coefficient is written to its fifteen digits instead.
    if (std::isfinite(deviation) && deviation > std::fabs(coefficient) * 1e-13)
        return PlaceOfDeviation(deviation);
    return coefficient == 0.0 ? 0 : Exponent(coefficient) - 14;
}

std::vector<int> ModelPlaces(const FitSnapshot& fit) {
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
    double xlo = fit.x[0], xhi = fit.x[0], ylo = fit.y[0], yhi = fit.y[0];
    for (std::size_t o = 0; o < fit.size(); ++o) {
        xlo = std::min(xlo, fit.x[o]);
        xhi = std::max(xhi, fit.x[o]);
        ylo = std::min(ylo, fit.y[o]);
        yhi = std::max(yhi, fit.y[o]);
    }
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
        const Dd before = printed[pick];
        --places[pick];
        printed[pick] = Printed(fit.coefficients(fit.terms[pick]), places[pick]);
        const Dd change = printed[pick] - before;
        for (std::size_t p = 0; p < n; ++p) gap[p] = gap[p] + change * terms[p * u + pick];
    }
    return places;
}

}  // namespace polyfit::plot
