#include "report/residual_listing.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string_view>

#include "report/number_text.h"

namespace polyfit {

namespace {

constexpr int kResidualColumn = 10;
// Characters of the count's text, " 32767 " at most, that still leave the
// residual at its column.
constexpr std::size_t kCountSpace = kResidualColumn - 1;

// The residual's text in the fixed mask at `out`, or nothing and false when
// only the general way can write it.
bool FastResidualText(double residual, char separator, char*& out) {
    std::uint64_t scaled = 0;
    if (!ScaledFourDecimals(std::fabs(residual), scaled)) return false;
    out = AppendFourDecimals(out, residual < 0.0, scaled, Mask::Fixed, separator);
    return true;
}

}  // namespace

std::size_t ResidualLineCount(const FitState& state) {
    if (state.ObservationCount <= 0) return 0;
    return std::min(static_cast<std::size_t>(state.ObservationCount), state.Residuals.size());
}

// The items of a line are those of PrintLine({i}) and PrintLine({Tab{10},
// FormatNumber(residual)}): " i ", the tab, the residual, the line end. A long
// report has tens of thousands of lines, so each is built in a buffer rather
// than in strings and a list of items; on a file, where a column is a
// character, the buffer holds the whole line, padding included.
void PrintResiduals(PrintTarget& target, const FitState& state) {
    const std::size_t lines = ResidualLineCount(state);
    const char separator = target.separator();
    FileTarget* const file = dynamic_cast<FileTarget*>(&target);
    char buffer[kCountSpace + kFourDecimalsCapacity];
    for (std::size_t i = 1; i <= lines; ++i) {
        const double residual = state.Residuals(i);
        char* end = buffer;
        *end++ = ' ';  // the sign position of a count
        end = std::to_chars(end, buffer + sizeof buffer - 1, i).ptr;
        *end++ = ' ';
        if (file != nullptr && file->column() == 1 && end <= buffer + kCountSpace) {
            while (end < buffer + kCountSpace) *end++ = ' ';
            if (FastResidualText(residual, separator, end)) {
                file->WriteAsciiLine(
                    std::string_view(buffer, static_cast<std::size_t>(end - buffer)));
                continue;
            }
        }
        target.WriteChars(std::string_view(buffer, static_cast<std::size_t>(end - buffer)));
        target.TabTo(kResidualColumn);
        end = buffer;
        if (FastResidualText(residual, separator, end)) {
            target.WriteChars(std::string_view(buffer, static_cast<std::size_t>(end - buffer)));
        } else {
            target.Write(FormatNumberGeneral(residual, Mask::Fixed, separator));
        }
        target.EndLine();
    }
}

}  // namespace polyfit
