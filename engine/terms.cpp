/*
 * Pairs the fixed table of term names and captions with the function that computes a term's factor
 * at a point (x, y). Both go by the same number k, from 1 to kTermCount, so table row k − 1 and
 * case k of the switch have to describe the same term.
 */
#include "engine/terms.h"

#include <cmath>

namespace polyfit {

namespace {

OneBasedArray<TermInfo, kTermCount> MakeCatalogue() {
    static constexpr TermInfo kTerms[kTermCount] = {
        {"A1", "A1", false},       {"A2", "A2 X", false},     {"A3", "A3 Y", true},
        {"A4", "A4 XY", true},     {"A5", "A5 X^2", false},   {"A6", "A6 Y^2", true},
        {"A7", "A7 X^3", false},   {"A8", "A8 Y^3", true},    {"A9", "A9 X^4", false},
        {"A10", "A10 Y^4", true},  {"A11", "A11 X^5", false}, {"A12", "A12 Y^5", true},
        {"A13", "A13 X^6", false}, {"A14", "A14 ^Y6", true},  {"A15", "A15 X^7", false},
    };
    OneBasedArray<TermInfo, kTermCount> catalogue;
    // The plain array counts from 0 and the catalogue from 1: kTerms[0], "A1", lands in
    // catalogue(1).
    for (int k = 1; k <= kTermCount; ++k) catalogue(k) = kTerms[k - 1];
    return catalogue;
}

}  // namespace

const OneBasedArray<TermInfo, kTermCount>& TermCatalogue() {
    // Built on the first call and kept until the program ends, so callers may hold the reference.
    static const OneBasedArray<TermInfo, kTermCount> catalogue = MakeCatalogue();
    return catalogue;
}

double DesignValue(int k, double x, double y) {
    switch (k) {
        case 1:
            return 1.0;
        case 2:
            return x;
        case 3:
            return y;
        case 4:
            return y * x;
        case 5:
            return x * x;
        case 6:
            return y * y;
        case 7:
            return std::pow(x, 3.0);
        case 8:
            return std::pow(y, 3.0);
        case 9:
            return std::pow(x, 4.0);
        case 10:
            return std::pow(y, 4.0);
        case 11:
            return std::pow(x, 5.0);
        case 12:
            return std::pow(y, 5.0);
        case 13:
            return std::pow(x, 6.0);
        case 14:
            return std::pow(y, 6.0);
        case 15:
            return std::pow(x, 7.0);
        // A k outside 1 … 15 yields 0.0 rather than an error.
        default:
            return 0.0;
    }
}

}  // namespace polyfit
