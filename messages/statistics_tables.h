#pragma once

// The statistics of a fit as text: the numbers as the «Στατιστικά» window
// shows them, and the window's content as plain tables for the page, each
// number with the sentence that tells a student what it means. UTF-8.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "stats/fit_statistics.h"

namespace polyfit {

// Seven significant digits: as many as a comparison with another program
// needs and no more than a student reads; t and p with four.
inline constexpr int kStatisticDigits = 7;
inline constexpr int kStatisticShortDigits = 4;

// `digits` significant digits without the zeros that end a fraction: 0.8
// reads "0.8", not "0.8000000", as R prints it.
std::string RoundedDigitsText(double value, int digits, char separator);
// As RoundedDigitsText; "—" for a number that is not defined.
std::string StatisticText(const stats::Value& v, char separator, int digits = kStatisticDigits);
// A probability: four digits, and one below the doubles' resolution as R
// prints it, "< 2.2×10⁻¹⁶": no zero, only too small for the arithmetic.
std::string ProbabilityText(const stats::Value& p, char separator);
// "από 3.864118 έως 4.20368", "—" for none.
std::string StatisticIntervalText(const std::optional<stats::Interval>& interval, char separator);
// A number as a student types it, with either decimal separator and an
// optional "+"; nothing when it is not a finite number.
std::optional<double> ParseTypedNumber(std::string_view text);

// One table of the page: a caption, what it shows, the heads with what each
// column means, the rows of cells, and the rows to set apart (a marked
// observation, the model the data support).
struct StatisticsTable {
    std::string caption;
    std::string meaning;
    std::vector<std::string> heads;
    std::vector<std::string> headMeanings;
    std::vector<std::vector<std::string>> rows;
    std::vector<std::string> rowMeanings;  // one a row where rows differ in meaning
    std::vector<bool> setApart;
};

struct StatisticsPage {
    std::string note;  // which standard deviations, and whether precise
    // The coefficients, the fit as a whole, the correlations, the chain of
    // models and the marked observations, in this order.
    std::vector<StatisticsTable> tables;
    std::string correlationWarning;  // or that no pair correlates strongly
    std::string modelChoice;
    std::string marked;
};

StatisticsPage ComposeStatisticsPage(const stats::FitStatistics& s, char separator);

// The prediction's four lines: the value, its standard error and the two
// intervals, each with its meaning.
struct PredictionLine {
    std::string text;
    std::string meaning;
};
std::vector<PredictionLine> PredictionLines(const stats::FitStatistics& s,
                                            const stats::Prediction& p, char separator);

}  // namespace polyfit
