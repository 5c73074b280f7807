/*
 * Wraps Boost.Math's Student, F and normal distributions as plain functions. Each checks its
 * arguments before it builds a distribution and returns NaN for those it refuses.
 */
#include "stats/distributions.h"

#include <cmath>
#include <limits>

#include <boost/math/distributions/fisher_f.hpp>
#include <boost/math/distributions/normal.hpp>
#include <boost/math/distributions/students_t.hpp>

#include "stats/quiet_policy.h"

namespace polyfit::stats {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The ends are excluded, as the quantile there is infinite; NaN fails too.
bool Probability(double q) { return q > 0.0 && q < 1.0; }

}  // namespace

double StudentTwoSidedP(double t, int degrees) {
    if (degrees < 1 || std::isnan(t)) return kNaN;
    const boost::math::students_t_distribution<double, Quiet> d(degrees);
    // The complement gives the upper tail directly; 1 - cdf would round to 0 for a large t. By
    // symmetry the tail is doubled.
    return 2.0 * cdf(complement(d, std::fabs(t)));
}

double StudentQuantile(double q, int degrees) {
    if (degrees < 1 || !Probability(q)) return kNaN;
    const boost::math::students_t_distribution<double, Quiet> d(degrees);
    return quantile(d, q);
}

double FUpperP(double f, int numerator, int denominator) {
    if (numerator < 1 || denominator < 1 || !(f >= 0.0)) return kNaN;
    const boost::math::fisher_f_distribution<double, Quiet> d(numerator, denominator);
    // An infinite f passes the check above and has no probability beyond it.
    if (std::isinf(f)) return 0.0;
    return cdf(complement(d, f));
}

double NormalTwoSidedP(double z) {
    if (std::isnan(z)) return kNaN;
    const boost::math::normal_distribution<double, Quiet> d;
    return 2.0 * cdf(complement(d, std::fabs(z)));
}

double NormalQuantile(double q) {
    if (!Probability(q)) return kNaN;
    const boost::math::normal_distribution<double, Quiet> d;
    return quantile(d, q);
}

}  // namespace polyfit::stats
