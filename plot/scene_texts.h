#pragma once

// The texts the picture composes from a fit: its model with the fitted
// coefficients, the line that says which fit it is, and what hovering over
// an observation shows. The fixed Greek words they are made of are in
// plot_texts.h.

#include <string>

#include "plot/snapshot.h"

namespace polyfit::plot {

// The model with its fitted coefficients, each rounded to the digits its
// standard deviation supports: "dx = 1.02 + 2.61·X − 0.870·X²".
// Where those digits cannot draw the curve (the precise computation far from
// zero), the model about the middle of the data instead:
// "dx = 3.0000 + 0.50000·(X − 1000) + 20.000·(X − 1000)³".
std::string ModelText(const FitSnapshot& fit, char separator);

// What the picture and the lab report say under the model when it is
// written about the middle of the data; empty otherwise.
std::string ModelNoteText(const FitSnapshot& fit);

// Which fit the picture shows: file, terms, n, r = n − u and σ0.
std::string FitSummaryText(const FitSnapshot& fit, char separator);

// What hovering over observation `observation` (1 … n) shows, one item a line.
std::string ObservationText(const FitSnapshot& fit, int observation, char separator);

// r = n − u: how many observations the fit has beyond its terms.
long Redundancy(const FitSnapshot& fit);

// The heading of the picture: the file's title, or a word that says it has none.
std::string TitleText(const FitSnapshot& fit);

}  // namespace polyfit::plot
