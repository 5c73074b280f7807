#pragma once

// The statistics of a fit as one JSON object, for scripts (polyfit-batch
// --json). Every number is written at full precision, as the shortest
// decimal that reads back as the same double; a number that is not defined
// is null. The members, in this order:
//
//   n, u, dof, sigma0, level, weighted, absolute_sigma, precise,
//   coefficients   [{term, value, sd, t, p, ci: [low, high]}, …]
//   r2, r2_adjusted, f, f_p, log_likelihood, aic, bic,
//   covariance, correlation   arrays of rows, in the order of coefficients
//   observations   [{row, x, y (two variables only), observed, fitted,
//                    residual, leverage, standardized, cooks, marked}, …]
//   predictions    [{x, y (two variables only), value, sd, confidence: [low,
//                    high], prediction: [low, high], new_sigma (with σ only)}, …]
//   models         [{terms, u, sigma0, r2_adjusted, aic, bic, f_p}, …]
//   kept_model     the index into models of the smallest model the data support
//   chi2, chi2_dof, chi2_p    with a σ column only
//
// A term is named as the report names it: "A1" … "A15".

#include <string>

#include "stats/fit_statistics.h"

namespace polyfit {

// The object, ended by a line feed.
std::string StatisticsJson(const stats::FitStatistics& s);

// The shortest decimal that reads back as `value`; "null" for NaN and ±∞.
std::string JsonNumber(double value);

}  // namespace polyfit
