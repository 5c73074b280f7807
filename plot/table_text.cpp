/*
 * Lays the observations of a snapshot out as a table, cell by cell or as one tab-separated text.
 * ColumnsOf alone decides which columns a fit has, and the heads and both kinds of cell go by its
 * order, so a column index means the same in each of them. TableText joins the plain cells of
 * TableCell; LabTableCell rounds where the scatter gives a usable place and otherwise falls back
 * on TableCell.
 */
#include "plot/table_text.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "numbers/rounded_text.h"
#include "plot/plot_texts.h"
#include "report/number_text.h"

namespace polyfit::plot {

namespace {

enum class Column { Number, X, Y, Observed, Sigma, Fitted, Residual, Normalised };

// The columns of this fit, left to right: Y only for two-variable data, σ
// and residual/σ only when the file gave σ.
std::vector<Column> ColumnsOf(const FitSnapshot& fit) {
    // The meaning of an index depends on the fit: column 3 is the observed value with two
    // variables, but with one it is σ, or the fitted value when there is no σ.
    std::vector<Column> columns = {Column::Number, Column::X};
    if (fit.twoVariable) columns.push_back(Column::Y);
    columns.push_back(Column::Observed);
    const bool sigmas = !fit.sigma.empty();
    if (sigmas) columns.push_back(Column::Sigma);
    columns.push_back(Column::Fitted);
    columns.push_back(Column::Residual);
    if (sigmas) columns.push_back(Column::Normalised);
    return columns;
}

}  // namespace

std::vector<std::string> TableHeads(const FitSnapshot& fit) {
    std::vector<std::string> heads;
    // Each column adds exactly one head, which lets TableText use the number of heads as the
    // number of columns.
    for (Column column : ColumnsOf(fit)) {
        switch (column) {
            case Column::Number:
                heads.emplace_back(kNumberColumn);
                break;
            case Column::X:
                heads.emplace_back(fit.xName.empty() ? "X" : fit.xName);
                break;
            case Column::Y:
                heads.emplace_back(fit.yName.empty() ? "Y" : fit.yName);
                break;
            case Column::Observed:
                heads.emplace_back(!fit.observedName.empty() ? fit.observedName
                                   : fit.twoVariable         ? "dxy"
                                                             : "dx");
                break;
            case Column::Sigma:
                heads.emplace_back(fit.sigmaName.empty() ? "σ" : fit.sigmaName);
                break;
            case Column::Fitted:
                heads.emplace_back(fit.twoVariable ? "f(X, Y)" : "f(X)");
                break;
            case Column::Residual:
                heads.emplace_back(kResidualColumn);
                break;
            case Column::Normalised:
                heads.emplace_back(kNormalisedResidualColumn);
                break;
        }
    }
    return heads;
}

std::string TableCell(const FitSnapshot& fit, std::size_t row, std::size_t column, char separator) {
    const std::vector<Column> columns = ColumnsOf(fit);
    // A position outside the table gives an empty text, so a caller may ask without checking
    // first.
    if (row >= fit.size() || column >= columns.size()) return "";
    switch (columns[column]) {
        case Column::Number:
            return std::to_string(row + 1);
        case Column::X:
            return NumberText(fit.x[row], separator);
        case Column::Y:
            return NumberText(fit.y[row], separator);
        case Column::Observed:
            return NumberText(fit.observed[row], separator);
        case Column::Sigma:
            // Safe to index, since this column exists only when σ was given, and the snapshot then
            // holds one for each observation.
            return NumberText(fit.sigma[row], separator);
        case Column::Fitted:
            return NumberText(fit.fitted[row], separator);
        case Column::Residual:
            return NumberText(fit.residual[row], separator);
        case Column::Normalised:
            return NumberText(fit.residual[row] / fit.sigma[row], separator);
    }
    return "";
}

std::string LabTableCell(const FitSnapshot& fit, std::size_t row, std::size_t column,
                         char separator) {
    const std::vector<Column> columns = ColumnsOf(fit);
    if (row >= fit.size() || column >= columns.size()) return "";
    const Column kind = columns[column];
    // The expected scatter of this one observation: σ0 = 1.5 with σ = 0.2 gives 0.3, while without
    // σ it is σ0 itself.
    const double scale = fit.sigma0 * (fit.sigma.empty() ? 1.0 : fit.sigma[row]);
    const bool rounded = kind == Column::Fitted || kind == Column::Residual;
    std::string text;
    // A scale of zero or one that is not finite offers no decimal place to round to, so such cells
    // take the last branch with their digits kept.
    if (rounded && scale > 0.0 && std::isfinite(scale)) {
        const double value = kind == Column::Fitted ? fit.fitted[row] : fit.residual[row];
        text = RoundedText(value, PlaceOfDeviation(scale), separator);
    } else if (kind == Column::Normalised && fit.sigma0 > 0.0 && std::isfinite(fit.sigma0)) {
        // The residual is already divided by its σ, so its scatter is σ0 alone and the scale above
        // would count σ twice.
        text = RoundedText(fit.residual[row] / fit.sigma[row], PlaceOfDeviation(fit.sigma0),
                           separator);
    } else {
        text = TableCell(fit, row, column, separator);
    }
    // Every minus, also an exponent's: the cell holds a number and nothing else.
    std::string shown;
    // Going byte by byte is sound in UTF-8, where '-' never occurs inside a longer character.
    for (char c : text) {
        if (c == '-')
            shown += "\u2212";
        else
            shown += c;
    }
    return shown;
}

std::string TableText(const FitSnapshot& fit, std::vector<std::size_t> rows, char separator) {
    if (rows.empty()) {
        rows.resize(fit.size());
        std::iota(rows.begin(), rows.end(), std::size_t{0});
    }
    std::sort(rows.begin(), rows.end());
    // Removing repeats this way needs the sorted order: 4, 1, 4 becomes 1, 4. The list is the
    // function's own copy, so the caller's stays as it was.
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    const std::vector<std::string> heads = TableHeads(fit);
    std::string text;
    text.reserve(64 + rows.size() * 80);
    for (std::size_t c = 0; c < heads.size(); ++c) text += (c ? "\t" : "") + heads[c];
    text += '\n';
    for (std::size_t row : rows) {
        // Without this, a row beyond the fit would leave a line of nothing but tabs.
        if (row >= fit.size()) continue;
        for (std::size_t c = 0; c < heads.size(); ++c) {
            if (c) text += '\t';
            text += TableCell(fit, row, c, separator);
        }
        text += '\n';
    }
    return text;
}

}  // namespace polyfit::plot
