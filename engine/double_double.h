#pragma once

// Double-double numbers: an unevaluated sum hi + lo of two doubles with
// |lo| ≤ ulp(hi)/2, about 32 significant digits. Every operation is made of
// plain IEEE double additions and products, each rounded before the next
// uses it (the build keeps fused multiply-add off), so the result is the
// same bits on every build: no wider type, nothing the compiler may choose.
//
// TwoSum and the split product are exact: a + b = s + e and a·b = p + e
// exactly. The products split each factor in halves of 26 bits (Veltkamp);
// a factor beyond about 10^300 would overflow the split, which the callers
// avoid by scaling their values near 1.

namespace polyfit {

struct DoubleDouble {
    // Spelled out so that Dd(x) also compiles where parenthesised aggregate
    // initialisation is missing (clang before 16, which builds the fuzzer).
    constexpr DoubleDouble() = default;
    constexpr DoubleDouble(double h, double l = 0.0) : hi(h), lo(l) {}
    double hi = 0.0;
    double lo = 0.0;
};

// s + e = a + b exactly, s = fl(a + b).
inline DoubleDouble TwoSum(double a, double b) {
    const double s = a + b;
    const double bb = s - a;
    const double e = (a - (s - bb)) + (b - bb);
    return {s, e};
}

// As TwoSum, for |a| ≥ |b|.
inline DoubleDouble QuickTwoSum(double a, double b) {
    const double s = a + b;
    return {s, b - (s - a)};
}

inline void Split(double a, double& high, double& low) {
    const double c = 134217729.0 * a;  // 2^27 + 1
    high = c - (c - a);
    low = a - high;
}

// p + e = a·b exactly, p = fl(a·b) (Dekker).
inline DoubleDouble TwoProduct(double a, double b) {
    const double p = a * b;
    double ah = 0.0, al = 0.0, bh = 0.0, bl = 0.0;
    Split(a, ah, al);
    Split(b, bh, bl);
    const double e = ((ah * bh - p) + ah * bl + al * bh) + al * bl;
    return {p, e};
}

inline DoubleDouble operator+(DoubleDouble a, DoubleDouble b) {
    const DoubleDouble s = TwoSum(a.hi, b.hi);
    const DoubleDouble t = TwoSum(a.lo, b.lo);
    DoubleDouble r = QuickTwoSum(s.hi, s.lo + t.hi);
    return QuickTwoSum(r.hi, r.lo + t.lo);
}

inline DoubleDouble operator-(DoubleDouble a) { return {-a.hi, -a.lo}; }
inline DoubleDouble operator-(DoubleDouble a, DoubleDouble b) { return a + (-b); }

inline DoubleDouble operator*(DoubleDouble a, DoubleDouble b) {
    const DoubleDouble p = TwoProduct(a.hi, b.hi);
    return QuickTwoSum(p.hi, p.lo + (a.hi * b.lo + a.lo * b.hi));
}

inline DoubleDouble operator*(DoubleDouble a, double b) {
    const DoubleDouble p = TwoProduct(a.hi, b);
    return QuickTwoSum(p.hi, p.lo + a.lo * b);
}

inline DoubleDouble operator/(DoubleDouble a, DoubleDouble b) {
    const double q1 = a.hi / b.hi;
    const DoubleDouble r1 = a - b * q1;
    const double q2 = r1.hi / b.hi;
    const DoubleDouble r2 = r1 - b * q2;
    const double q3 = r2.hi / b.hi;
    const DoubleDouble q = QuickTwoSum(q1, q2);
    return q + DoubleDouble{q3, 0.0};
}

}  // namespace polyfit
