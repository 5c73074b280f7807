#pragma once

// The distributions the statistics need, from Boost.Math. Each gives NaN
// for arguments outside its domain (ν < 1, a probability outside 0 … 1)
// instead of throwing: no window, report or page is to fail for a number.

namespace polyfit::stats {

// P(|T| ≥ |t|) for Student's t with ν degrees of freedom.
double StudentTwoSidedP(double t, int degrees);
// The q-quantile of Student's t with ν degrees of freedom.
double StudentQuantile(double q, int degrees);
// P(F ≥ f) for the F distribution with (d1, d2) degrees of freedom.
double FUpperP(double f, int numerator, int denominator);
// P(|Z| ≥ |z|) for the standard normal, and its q-quantile.
double NormalTwoSidedP(double z);
double NormalQuantile(double q);

}  // namespace polyfit::stats
