#!/usr/bin/env python3
"""Writes references.txt: the exact least-squares fits of the files here and
of the certified sets, worked out in rational arithmetic from the doubles the
program reads, for the precise computation's test.

    tests/data/precise/exact_fit.py      (from anywhere; rewrites references.txt)
"""
import math
import os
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
    with open(os.path.join(HERE, "references.txt"), "w", encoding="utf-8") as out:
        out.write("# name file terms | coefficients | sds | sigma0 (written by exact_fit.py)\n")
        for name, path, terms in CASES:
            c, sds, sigma = fit(read(os.path.join(HERE, path)), terms)
            out.write("%s %s %s | %s | %s | %.17g\n" % (
                name, path, ",".join(map(str, terms)),
                " ".join("%.17g" % v for v in c), " ".join("%.17g" % v for v in sds), sigma))


if __name__ == "__main__":
    main()
