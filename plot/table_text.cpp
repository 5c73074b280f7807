#include "plot/table_text.h"

#include <algorithm>
#include <numeric>

#include "plot/plot_texts.h"
#include "report/number_text.h"

namespace polyfit::plot {

std::vector<std::string> TableHeads(const FitSnapshot& fit) {
    if (fit.twoVariable) {
        return {std::string(kNumberColumn),  "X", "Y", "dxy", "f(X, Y)",
                std::string(kResidualColumn)};
    }
    return {std::string(kNumberColumn), "X", "dx", "f(X)", std::string(kResidualColumn)};
}

std::string TableCell(const FitSnapshot& fit, std::size_t row, std::size_t column, char separator) {
    if (row >= fit.size()) return "";
    // Without Y the columns after X move one to the left.
    if (!fit.twoVariable && column >= 2) ++column;
    switch (column) {
        case 0:
            return std::to_string(row + 1);
        case 1:
            return NumberText(fit.x[row], separator);
        case 2:
            return NumberText(fit.y[row], separator);
        case 3:
            return NumberText(fit.observed[row], separator);
        case 4:
            return NumberText(fit.fitted[row], separator);
        case 5:
            return NumberText(fit.residual[row], separator);
        default:
            return "";
    }
}

std::string TableText(const FitSnapshot& fit, std::vector<std::size_t> rows, char separator) {
    if (rows.empty()) {
        rows.resize(fit.size());
        std::iota(rows.begin(), rows.end(), std::size_t{0});
    }
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    const std::vector<std::string> heads = TableHeads(fit);
    std::string text;
    text.reserve(64 + rows.size() * 80);
    for (std::size_t c = 0; c < heads.size(); ++c) text += (c ? "\t" : "") + heads[c];
    text += '\n';
    for (std::size_t row : rows) {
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
