#pragma once

// How many digits the model line of the picture gives each coefficient.
// Students copy that line into their reports and draw the curve from it, so
// it must draw the fitted curve: each coefficient is first rounded to the
// digits its standard deviation supports, but the coefficients of a fit are
// strongly correlated, far from zero above all, and rounded each on its own
// they can give a polynomial far off the curve (a line over X = 10^6 … 10^6
// + 10 printed "−98400 + 0.0984·X" is 0.49 at X = 1000005 where the fit is
// 5.51). Digits are added, one at a time to the coefficient whose rounding
// moves the polynomial most, until the printed polynomial stays within a
// tenth of σ0 of the fitted curve over the range of the data.

#include <optional>
#include <vector>

#include "plot/snapshot.h"

namespace polyfit::plot {

// The decimal place (10^place) that each term of fit.terms, in that order,
// is printed to: never coarser than the second digit of its standard
// deviation, nor finer than the seventeenth significant digit. A
// coefficient whose deviation is below its fifteenth digit (an exact fit)
// starts at its fifteenth digit.
std::vector<int> ModelPlaces(const FitSnapshot& fit);

// As above; `drawsCurve` tells whether those places keep the printed
// polynomial within a tenth of σ0 of the curve. Under the precise
// computation far from zero even seventeen digits of the raw powers may not.
std::vector<int> ModelPlaces(const FitSnapshot& fit, bool& drawsCurve);

// The decimal place at which `coefficient` is printed by default, as above.
int DefaultPlace(double coefficient, double deviation);

// The precise fit written in powers of X − centreX (and Y − centreY), the
// centres short decimals in the middle of the data: the form that draws the
// curve where the raw powers cannot. Term i is coefficients[i]·(X −
// centreX)^powerOfX[i]·(Y − centreY)^powerOfY[i], printed to 10^places[i].
struct CentredModel {
    double centreX = 0.0, centreY = 0.0;
    int centreXPlace = 0, centreYPlace = 0;  // the decimal place each centre is written to
    std::vector<int> powerOfX, powerOfY;
    std::vector<double> coefficients;
    std::vector<int> places;
};

// The centred form of a precise fit whose raw form does not draw its curve;
// nothing otherwise.
std::optional<CentredModel> CentredForm(const FitSnapshot& fit);

}  // namespace polyfit::plot
