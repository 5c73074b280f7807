#pragma once

// The observations of a fit as tab-separated text, for a spreadsheet: a head
// line, then number, X, (Y), observed, (σ), fitted, residual and (residual/σ),
// the σ columns when the file gave σ, every number in
// the user's decimal separator, lines ended by "\n".

#include <string>
#include <vector>

#include "plot/snapshot.h"

namespace polyfit::plot {

// The column heads: α/α, X, (Y), dx or dxy, (σ), f(X) or f(X, Y), υπόλοιπο,
// (υπόλοιπο/σ).
std::vector<std::string> TableHeads(const FitSnapshot& fit);

// The text of cell (row, column) of the table, both from 0; row r is
// observation r + 1.
std::string TableCell(const FitSnapshot& fit, std::size_t row, std::size_t column, char separator);

// The cell as the lab report prints it: a fitted value and a residual to
// the decimal place the scatter supports (the second significant digit of
// σ0, times the observation's σ when the file gave σ), residual/σ to that
// of σ0, the observations as given; every minus sign U+2212. An exact fit
// keeps every digit.
std::string LabTableCell(const FitSnapshot& fit, std::size_t row, std::size_t column,
                         char separator);

// The head line and the given rows (all of them when `rows` is empty), in
// ascending order whatever order they come in.
std::string TableText(const FitSnapshot& fit, std::vector<std::size_t> rows, char separator);

}  // namespace polyfit::plot
