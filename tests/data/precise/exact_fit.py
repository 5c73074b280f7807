#!/usr/bin/env python3
"""Writes references.txt: the exact least-squares fits of the files here and
of the certified sets, worked out in rational arithmetic from the doubles the
program reads, for the precise computation's test; and singular.txt: the
selections that are dependent over their data in exact arithmetic, with the
first term that is a combination of those before it. The hard_*.obs files
are written first, from a seeded generator, so that they are the same bytes
on every run.

    tests/data/precise/exact_fit.py      (from anywhere; rewrites them all)
"""
import math
import os
import random
from decimal import Decimal, getcontext
from fractions import Fraction as F

HERE = os.path.dirname(os.path.abspath(__file__))
NIST = os.path.join(HERE, "..", "nist")
getcontext().prec = 50

# (power of X, power of Y) of the terms A1 … A15.
POWERS = {1: (0, 0), 2: (1, 0), 3: (0, 1), 4: (1, 1)}
for k in range(5, 16):
    POWERS[k] = ((k - 1) // 2, 0) if k % 2 else (0, (k - 2) // 2)

CASES = [
    ("million", "million.obs", [1, 2]),
    ("million", "million.obs", [1, 2, 5]),
    ("million", "million.obs", [2, 5]),
    ("million", "million.obs", [1, 5, 7]),
    ("thousand", "thousand.obs", [1, 2, 5, 7]),
    ("thousand", "thousand.obs", [5, 7]),
    ("years", "years.obs", [1, 2, 5, 7]),
    ("years", "years.obs", [1, 2, 5, 7, 9]),
    ("years", "years.obs", [1, 5, 9]),
    ("near_one", "near_one.obs", [1, 2, 5]),
    ("near_one", "near_one.obs", [1, 2, 5, 7]),
    ("plane_far", "plane_far.obs", [1, 2, 3, 4, 6]),
    ("plane_far", "plane_far.obs", [2, 3, 6]),
    ("sigmas_far", "sigmas_far.obs", [1, 2, 5]),
    ("sigmas_far", "sigmas_far.obs", [1, 2, 5, 7]),
    # Nearly equal X: solvable, yet the normal equations of the raw values
    # lose every digit, and the whole power basis is larger than the data.
    ("near_equal", "hard_near_equal.obs", [1, 2, 5]),
    ("nearer_equal", "hard_nearer_equal.obs", [1, 2, 5]),
    # One term, two observations.
    ("two_xy", "hard_two_xy.obs", [4]),
    # Five distinct X far from zero for four terms of high power.
    ("five_far", "hard_five_far.obs", [1, 7, 13, 15]),
    # Observations far larger than their spread, seven terms.
    ("flat_seven", "hard_flat_seven.obs", [1, 2, 5, 7, 9, 11, 13]),
    # A cubic far from zero on a narrow range.
    ("narrow_cubic", "hard_narrow_cubic.obs", [1, 2, 5, 7]),
    # A near-exact fit: the residuals far below the observations.
    ("near_exact", "hard_near_exact.obs", [1, 2, 5]),
    # σ spread over many decades.
    ("sigma_spread", "hard_sigma_spread.obs", [1, 2, 5]),
    ("Norris", "../nist/Norris.obs", [1, 2]),
    ("Pontius", "../nist/Pontius.obs", [1, 2, 5]),
    ("NoInt1", "../nist/NoInt1.obs", [2]),
    ("NoInt2", "../nist/NoInt2.obs", [2]),
    ("Wampler1", "../nist/Wampler1.obs", [1, 2, 5, 7, 9, 11]),
    ("Wampler2", "../nist/Wampler2.obs", [1, 2, 5, 7, 9, 11]),
    ("Wampler3", "../nist/Wampler3.obs", [1, 2, 5, 7, 9, 11]),
    ("Wampler4", "../nist/Wampler4.obs", [1, 2, 5, 7, 9, 11]),
    ("Wampler5", "../nist/Wampler5.obs", [1, 2, 5, 7, 9, 11]),
]


SINGULAR = [
    # Five distinct X for six terms: X^5 is the first that the others explain.
    ("five_for_six", "hard_five_for_six.obs", [1, 2, 5, 7, 9, 11]),
    # X over {0, 1}: X and X^2 take the same values.
    ("zero_one", "hard_zero_one.obs", [1, 2, 5]),
    # A constant Y: the Y term is the constant term again.
    ("constant_y", "hard_constant_y.obs", [1, 2, 3]),
    # Fewer distinct X than terms, far from zero.
    ("three_far", "hard_three_far.obs", [1, 2, 5, 7]),
]


def write_hard_files():
    """The hard cases' data, the same bytes on every run."""
    rng = random.Random(26)

    def noise(scale):
        return (rng.random() * 2 - 1) * scale

    def save(name, title, header, rows):
        with open(os.path.join(HERE, name), "w", encoding="utf-8", newline="\n") as out:
            out.write(title + "\n" + header + "\n")
            for row in rows:
                out.write(", ".join(repr(float(v)) for v in row) + "\n")
            out.write(", ".join(["999"] + ["0"] * (len(rows[0]) - 1)) + "\n")

    xs = [0.0, 1.0, 1.0 + 1e-6] * 2
    save("hard_near_equal.obs", "X = 0 ή 1 ή 1 + 10^-6", "1",
         [(x, 2 + 3 * x + noise(0.01)) for x in xs])
    xs = [0.0, 1.0, 1.0 + 1e-9] * 2
    save("hard_nearer_equal.obs", "X = 0 ή 1 ή 1 + 10^-9", "1",
         [(x, 2 + 3 * x + noise(0.01)) for x in xs])
    save("hard_two_xy.obs", "Δύο παρατηρήσεις του X·Y", "2",
         [(1.5, 2.25, 7.1), (2.5, 0.75, 4.2)])
    xs = [1e6 + 10 * i for i in range(5)]
    save("hard_five_far.obs", "X = 10^6 … 10^6 + 40", "1",
         [(x, 1 + noise(0.1)) for x in xs])
    xs = [1000 + noise(100) for _ in range(20)]
    save("hard_flat_seven.obs", "Y = 1000 ± 10^-6 και X = 1000 ± 100", "1",
         [(x, 1000 + noise(1e-6)) for x in xs])
    xs = [1000 + noise(0.1) for _ in range(15)]
    save("hard_narrow_cubic.obs", "Κυβική στο X = 1000 ± 0.1", "1",
         [(x, 3 + 0.5 * (x - 1000) + 20 * (x - 1000) ** 3 + noise(1e-4)) for x in xs])
    xs = [i / 4 for i in range(12)]
    save("hard_near_exact.obs", "Σχεδόν ακριβής προσαρμογή", "1",
         [(x, 1e6 + 3 * x + 0.5 * x * x + noise(1e-9)) for x in xs])
    rows = []
    for i in range(10):
        x = float(i)
        rows.append((x, 1 + 2 * x + 0.1 * x * x + noise(0.1), 10.0 ** rng.randint(-6, 6)))
    save("hard_sigma_spread.obs", "σ από 10^-6 έως 10^6", "1, σ", rows)
    xs = [1e5 + i for i in range(5)] * 2
    save("hard_five_for_six.obs", "Πέντε διαφορετικά X", "1",
         [(x, noise(1.0)) for x in xs])
    save("hard_zero_one.obs", "X = 0 ή 1", "1",
         [(x, noise(1.0)) for x in [0.0, 1.0, 1.0, 0.0, 1.0]])
    save("hard_constant_y.obs", "Σταθερό Y", "2",
         [(float(i), 3.0, noise(1.0)) for i in range(6)])
    save("hard_three_far.obs", "Τρία διαφορετικά X μακριά από το μηδέν", "1",
         [(x, noise(1.0)) for x in [1e6, 1e6 + 1, 1e6 + 2] * 3])


def first_dependent(rows, terms):
    """The first term whose column is a combination of those before it."""
    basis = []  # echelon rows over the observations, as dicts {index: value}
    for k in terms:
        v = [x ** POWERS[k][0] * y ** POWERS[k][1] for x, y, _, _ in rows]
        for pivot, b in basis:
            if v[pivot] != 0:
                f = v[pivot] / b[pivot]
                v = [p - f * q for p, q in zip(v, b)]
        nonzero = [i for i, p in enumerate(v) if p != 0]
        if not nonzero:
            return k
        basis.append((nonzero[0], v))
    return 0


def read(path):
    lines = open(path, encoding="utf-8").read().split("\n")
    iopt = int(lines[1].split(",")[0])
    sigmas = "σ" in lines[1]
    rows = []
    for line in lines[2:]:
        if not line.strip():
            continue
        values = [float(v) for v in line.split(",")]
        if values[0] == 999:
            break
        x, y = F(values[0]), F(values[1])
        observed = F(values[2]) if iopt == 2 else y
        sigma = F(values[-1]) if sigmas else F(1)
        rows.append((x, y, observed, sigma))
    return rows


def solve(a, b):
    n = len(a)
    m = [row[:] + [b[i]] for i, row in enumerate(a)]
    for c in range(n):
        p = next(r for r in range(c, n) if m[r][c] != 0)
        m[c], m[p] = m[p], m[c]
        for r in range(n):
            if r != c and m[r][c] != 0:
                f = m[r][c] / m[c][c]
                m[r] = [u - f * v for u, v in zip(m[r], m[c])]
    return [m[i][n] / m[i][i] for i in range(n)]


def root(q):
    return float((Decimal(q.numerator) / Decimal(q.denominator)).sqrt())


def fit(rows, terms):
    columns = [[x ** POWERS[k][0] * y ** POWERS[k][1] for x, y, _, _ in rows] for k in terms]
    weights = [1 / (s * s) for _, _, _, s in rows]
    n, u = len(rows), len(terms)
    normal = [[sum(p * q * w for p, q, w in zip(ci, cj, weights)) for cj in columns] for ci in columns]
    right = [sum(p * r[2] * w for p, r, w in zip(ci, rows, weights)) for ci in columns]
    c = solve(normal, right)
    residuals = [r[2] - sum(ck * col[i] for ck, col in zip(c, columns)) for i, r in enumerate(rows)]
    variance = sum(v * v * w for v, w in zip(residuals, weights)) / max(n - u, 1)
    sds = []
    for j in range(u):
        unit = [F(int(i == j)) for i in range(u)]
        sds.append(root(variance * solve(normal, unit)[j]))
    return [float(v) for v in c], sds, root(variance)


def main():
    write_hard_files()
    with open(os.path.join(HERE, "singular.txt"), "w", encoding="utf-8") as out:
        out.write("# name file terms | first dependent term (written by exact_fit.py)\n")
        for name, path, terms in SINGULAR:
            out.write("%s %s %s | %d\n" % (name, path, ",".join(map(str, terms)),
                                           first_dependent(read(os.path.join(HERE, path)), terms)))
    with open(os.path.join(HERE, "references.txt"), "w", encoding="utf-8") as out:
        out.write("# name file terms | coefficients | sds | sigma0 (written by exact_fit.py)\n")
        for name, path, terms in CASES:
            c, sds, sigma = fit(read(os.path.join(HERE, path)), terms)
            out.write("%s %s %s | %s | %s | %.17g\n" % (
                name, path, ",".join(map(str, terms)),
                " ".join("%.17g" % v for v in c), " ".join("%.17g" % v for v in sds), sigma))


if __name__ == "__main__":
    main()
