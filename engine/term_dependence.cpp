/*
 * Looks for a linear dependence among the selected terms by Gaussian elimination modulo a prime,
 * run once for each of two primes. Every double is split into mantissa and exponent, scaled by its
 * column's lowest exponent and reduced to a residue; the powers of X and Y then give one row per
 * observation. The elimination marks the columns that lead a row, and the run with the higher rank
 * decides which term number is returned.
 */
#include "engine/term_dependence.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

namespace polyfit {

namespace {

__extension__ typedef unsigned __int128 Wide;

constexpr std::uint64_t kPrimes[2] = {(std::uint64_t{1} << 61) - 1,
                                      (std::uint64_t{1} << 62) - 57};

// Both primes are below 2^62, so a product of two residues can need 124 bits and would wrap in 64.
std::uint64_t MulMod(std::uint64_t a, std::uint64_t b, std::uint64_t p) {
    return static_cast<std::uint64_t>(static_cast<Wide>(a) * b % p);
}

// Square and multiply, one step per bit of the exponent. Exponent 0 gives 1 even for base 0, so
// the constant term stays 1 where X = 0.
std::uint64_t PowMod(std::uint64_t base, std::uint64_t exponent, std::uint64_t p) {
    std::uint64_t result = 1;
    for (base %= p; exponent != 0; exponent >>= 1) {
        if (exponent & 1) result = MulMod(result, base, p);
        base = MulMod(base, base, p);
    }
    return result;
}

// v = mantissa · 2^exponent with an integer mantissa of at most 53 bits.
struct Exact {
    std::int64_t mantissa = 0;
    int exponent = 0;
};

Exact Split(double v) {
    int e = 0;
    const double f = std::frexp(v, &e);
    return {static_cast<std::int64_t>(std::ldexp(f, 53)), e - 53};
}

// The values of one column, v / 2^lowest, as integers modulo p.
std::uint64_t Residue(Exact v, int lowest, std::uint64_t p) {
    // A zero has no part in `lowest`, so its exponent may lie below it, and the difference would
    // turn into a huge unsigned power. For other values it is at least 0: in a column of 1 and
    // 0.5, `lowest` is -53 and they become 2^53 and 2^52.
    if (v.mantissa == 0) return 0;
    const std::uint64_t magnitude =
        static_cast<std::uint64_t>(v.mantissa < 0 ? -v.mantissa : v.mantissa) % p;
    const std::uint64_t r =
        MulMod(magnitude, PowMod(2, static_cast<std::uint64_t>(v.exponent - lowest), p), p);
    return v.mantissa < 0 && r != 0 ? p - r : r;
}

// The columns (0-based among the selected) that lead a row of the echelon
// form of the data's rows modulo p: the greedy basis of the columns, each
// independent of the ones before it.
std::vector<bool> LeadingColumns(const FitState& s, const int* powX, const int* powY, int u,
                                 std::uint64_t p) {
    const std::size_t n = s.ObservationTable.rows();
    const int yColumn = YColumn(s.Iopt);
    int lowestX = 0, lowestY = 0;
    bool anyX = false, anyY = false;
    for (std::size_t o = 1; o <= n; ++o) {
        const Exact x = Split(s.ObservationTable(o, kXColumn));
        const Exact y = Split(s.ObservationTable(o, yColumn));
        if (x.mantissa != 0) lowestX = anyX ? std::min(lowestX, x.exponent) : x.exponent;
        if (y.mantissa != 0) lowestY = anyY ? std::min(lowestY, y.exponent) : y.exponent;
        anyX = anyX || x.mantissa != 0;
        anyY = anyY || y.mantissa != 0;
    }
    // rows[c]: the echelon row that leads in column c, scaled to 1 there.
    std::array<std::array<std::uint64_t, kTermCount>, kTermCount> rows{};
    std::vector<bool> leads(static_cast<std::size_t>(u), false);
    int rank = 0;
    for (std::size_t o = 1; o <= n && rank < u; ++o) {
        const std::uint64_t x = Residue(Split(s.ObservationTable(o, kXColumn)), lowestX, p);
        const std::uint64_t y = Residue(Split(s.ObservationTable(o, yColumn)), lowestY, p);
        std::array<std::uint64_t, kTermCount> row{};
        for (int c = 0; c < u; ++c) row[c] = MulMod(PowMod(x, powX[c], p), PowMod(y, powY[c], p), p);
        for (int c = 0; c < u; ++c) {
            if (row[c] == 0) continue;
            if (!leads[static_cast<std::size_t>(c)]) {
                // By Fermat's little theorem a^(p-2) is the inverse of a modulo a prime p; row[c]
                // is not 0 here.
                const std::uint64_t inverse = PowMod(row[c], p - 2, p);
                for (int j = c; j < u; ++j) rows[c][j] = MulMod(row[j], inverse, p);
                leads[static_cast<std::size_t>(c)] = true;
                ++rank;
                break;
            }
            // Copied first, because the step j = c clears row[c]. Adding p before subtracting
            // keeps the unsigned difference from wrapping.
            const std::uint64_t factor = row[c];
            for (int j = c; j < u; ++j) row[j] = (row[j] + p - MulMod(factor, rows[c][j], p)) % p;
        }
    }
    return leads;
}

}  // namespace

int FirstDependentTerm(const FitState& state) {
    int selected[kTermCount], powX[kTermCount], powY[kTermCount];
    int u = 0;
    for (int k = 1; k <= kTermCount; ++k) {
        if (state.TermSelection(k) != kSelected) continue;
        selected[u] = k;
        powX[u] = PowersOf(k).x;
        powY[u] = PowersOf(k).y;
        ++u;
    }
    std::vector<bool> best;
    long bestRank = -1;
    for (const std::uint64_t p : kPrimes) {
        std::vector<bool> leads = LeadingColumns(state, powX, powY, u, p);
        const long rank = std::count(leads.begin(), leads.end(), true);
        // Starting from -1 lets the first prime set `best` even at rank 0, as with no
        // observations; on a tie the first result stays.
        if (rank > bestRank) {
            bestRank = rank;
            best = std::move(leads);
        }
    }
    for (int c = 0; c < u; ++c) {
        if (!best[static_cast<std::size_t>(c)]) return selected[c];
    }
    return 0;
}

}  // namespace polyfit
