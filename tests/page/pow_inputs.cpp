// pow's bits for the powers a fit takes, printed so that the native build
// and the WebAssembly build under node can be compared line by line. The
// named inputs are X values of the benchmarks' largest file where
// emscripten's own pow (musl's, without fused multiply-adds) gives another
// last bit than Debian's C library on a processor with FMA; the page's build
// links fused_pow.c instead, and every line must be the same.

#include <cinttypes>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

std::uint64_t Bits(double v) {
    std::uint64_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

// The powers of terms A5 … A15 and the squares of residuals and sigmas.
double Power(double x, int k) {
    volatile double exponent = k;  // a call to pow, whatever the optimiser knows
    return std::pow(x, exponent);
}

}  // namespace

int main() {
    const struct {
        double x;
        int k;
    } named[] = {
        {-0x1.6f5681e0bd608p-1, 2}, {0x1.f15cec2b6439p-4, 6},  {-0x1.dbe308286b3fdp-1, 7},
        {-0x1.7911e68e3e25cp-1, 7}, {0x1.c026ccf61a1ep-3, 6}, {-0x1.47aed1630603cp-1, 3},
    };
    for (const auto& n : named) {
        std::printf("%a^%d %016" PRIx64 "\n", n.x, n.k, Bits(Power(n.x, n.k)));
    }
    // Four hundred thousand more: values in (−1, 1), as observations scaled
    // near 1 are, and a wide spread of magnitudes, each to the powers 2 … 7.
    std::uint64_t state = 88172645463325252u;
    std::uint64_t digest = 0;
    for (int i = 0; i < 200000; ++i) {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        const double unit = std::ldexp(static_cast<double>(state >> 11), -52) - 1.0;
        const double wide = std::ldexp(unit, static_cast<int>(state % 200) - 100);
        for (int k = 2; k <= 7; ++k) {
            digest = digest * 1099511628211u ^ Bits(Power(unit, k));
            digest = digest * 1099511628211u ^ Bits(Power(wide, k));
        }
    }
    std::printf("digest %016" PRIx64 "\n", digest);
    // Results near and beyond the ends of the doubles, where the exponent's
    // special cases and the exact emulation's limits lie, and the powers of
    // ten the texts round with.
    std::uint64_t edges = 0;
    for (int e = -1100; e <= 1100; e += 3) {
        for (int k = 2; k <= 7; ++k) {
            edges = edges * 1099511628211u ^ Bits(Power(std::ldexp(1.37, e / k), k));
            edges = edges * 1099511628211u ^ Bits(Power(-std::ldexp(0.71, e / k), k));
        }
        edges = edges * 1099511628211u ^ Bits(std::pow(10.0, static_cast<double>(e / 3)));
    }
    std::printf("edges %016" PRIx64 "\n", edges);
    return 0;
}
