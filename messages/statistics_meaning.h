#pragma once

// The sentences the statistics of a fit are put into: the level, the terms
// of a model, which model the data support and why, a strong correlation,
// why an observation is marked. UTF-8; numbers with the separator given.

#include <string>
#include <vector>

#include "stats/fit_statistics.h"

namespace polyfit {

// "95 %"
std::string LevelText(double level);
// "A1, A2, A5"
std::string TermsText(const std::vector<int>& terms);
// Which model of the chain the data support and why, in one sentence.
std::string ModelChoiceText(const stats::FitStatistics& statistics, char separator);
// That two coefficients correlate beyond ±0.99, what it says and what helps.
std::string CorrelationWarningText(const stats::CorrelatedPair& pair, char separator);
// Why the observation is marked: "|τυποποιημένο υπόλοιπο| > 3", "απόσταση
// Cook > 4/n" or both; "" when it is not.
std::string MarkReasonText(const stats::ObservationStatistics& observation);
// The marked observations by number with their reasons, or that none is.
std::string MarkedListText(const stats::FitStatistics& statistics);

}  // namespace polyfit
