#pragma once

#include <cstdint>
#include <string_view>

#include "engine/one_based.h"

namespace polyfit {

constexpr int kTermCount = 15;
constexpr int kPackedCapacity = kTermCount * (kTermCount + 1) / 2;  // 120
constexpr std::int32_t kSelected = 2;  // a selected term is marked 2, not 1

struct TermInfo {
    std::string_view name;     // "A1" … "A15"
    std::string_view caption;  // the check box's caption, exactly as shown
    bool involvesY;
};

// The fifteen fixed terms of
//   f(X, Y) = A1 + A2·X + A3·Y + A4·XY + A5·X² + A6·Y² + A7·X³ + A8·Y³ + A9·X⁴
//             + A10·Y⁴ + A11·X⁵ + A12·Y⁵ + A13·X⁶ + A14·Y⁶ + A15·X⁷.
// The caption of A14 is "A14 ^Y6", not "A14 Y^6": every caption must read
// exactly as it stands here, so this one is not to be "corrected".
const OneBasedArray<TermInfo, kTermCount>& TermCatalogue();

// The design value of term k (1 … 15) for one observation. The squares and XY
// are single products; cubes and higher powers go through pow with a real
// exponent, so their last bits are pow's.
double DesignValue(int k, double x, double y);

// The powers of X and Y in term k (1 … 15): X^x·Y^y.
struct TermPowers {
    int x = 0;
    int y = 0;
};
constexpr TermPowers PowersOf(int k) {
    if (k <= 4) return {k == 2 || k == 4 ? 1 : 0, k == 3 || k == 4 ? 1 : 0};
    return k % 2 == 1 ? TermPowers{(k - 1) / 2, 0} : TermPowers{0, (k - 2) / 2};
}

// pos(i, j) = i(i − 1)/2 + j for 1 ≤ j ≤ i ≤ 15: the lower triangle of a
// symmetric matrix packed by rows.
//
//   a11
//   a21 a22          →  [a11, a21, a22, a31, a32, a33, …]
//   a31 a32 a33          1    2    3    4    5    6
constexpr int PackedIndex(int i, int j) { return i * (i - 1) / 2 + j; }

}  // namespace polyfit
