#!/usr/bin/env python3
"""Checks the chance baseline's statistics against scipy.stats.hypergeom.

The shared count X of random n-subsets of lists A (a entries) and B (b) with
c keys in common is the mixture sum_m P(M = m) P(X = x | M = m), with
M ~ Hypergeometric(a, c, n) and X | M = m ~ Hypergeometric(b, m, n); the
same-direction count is the sum of two independent such counts. Here the
mixture is summed in log space from scipy's log pmf, over every m, and the
tail over every pair (x, y): slow, independent, and exact in log space.

    scipy_reference.py PROBE     (PROBE: the test-only chance_probe program)
"""
import math
import subprocess
import sys
import warnings

import numpy as np
from scipy.special import logsumexp
from scipy.stats import hypergeom

def log_pmf_x(a, b, c, n):
    """ln P(X = x) for x = 0..n."""
    m = np.arange(0, n + 1)
    log_m = hypergeom.logpmf(m, a, c, n)
    out = np.full(n + 1, -np.inf)
    for x in range(n + 1):
        terms = log_m[x:] + hypergeom.logpmf(x, b, m[x:], n)
        out[x] = logsumexp(terms) if np.isfinite(terms).any() else -np.inf
    return out

def moments(a, b, c, n):
    m = np.arange(0, n + 1)
    pm = hypergeom.pmf(m, a, c, n)
    mean_given = n * m / b
    var_given = np.array([hypergeom.var(b, k, n) for k in m])
    mean = float(np.sum(pm * mean_given))
    var = float(np.sum(pm * (var_given + mean_given ** 2)) - mean ** 2)
    return mean, var

def log_upper_tail(up, down, n, s):
    lu, ld = log_pmf_x(*up, n), log_pmf_x(*down, n)
    terms = [lu[x] + ld[y] for x in range(n + 1) for y in range(n + 1) if x + y >= s]
    terms = [t for t in terms if np.isfinite(t)]
    return logsumexp(terms) if terms else -math.inf

# (up lists, down lists, n, x, s): ordinary cases, disjoint and identical
# direction sets, saturation, and tails near and far below 1e-300.
CASES = [
    ((40, 35, 12), (30, 44, 20), 10, 3, 8),
    ((40, 35, 12), (30, 44, 20), 10, 0, 0),
    ((200, 180, 90), (150, 160, 70), 60, 15, 40),
    ((200, 180, 0), (150, 160, 0), 60, 0, 1),         # disjoint: nothing possible above 0
    ((120, 120, 120), (90, 90, 90), 50, 50, 100),      # identical sets, all shared
    ((70, 70, 35), (70, 70, 70), 70, 35, 105),         # saturation: forced
    ((300, 300, 300), (300, 300, 300), 150, 120, 250), # about 1e-64
    ((600, 600, 600), (600, 600, 600), 300, 280, 586), # about 1e-303, near the least normal double
    ((900, 900, 900), (900, 900, 900), 400, 400, 800), # far below 1e-300
    ((1339, 1428, 700), (1659, 1571, 800), 100, 4, 44),
]

def main():
    # scipy warns about the skewness of degenerate (one-valued) distributions.
    warnings.simplefilter("ignore", RuntimeWarning)
    probe = sys.argv[1]
    lines = "".join(f"{u[0]} {u[1]} {u[2]} {d[0]} {d[1]} {d[2]} {n} {x} {s}\n" for u, d, n, x, s in CASES)
    got = subprocess.run([probe], input=lines, capture_output=True, text=True, check=True).stdout.split("\n")
    failed = 0
    for (up, down, n, x, s), line in zip(CASES, got):
        mean, var, lpx, ltail = (float(v) for v in line.split())
        want_mean, want_var = moments(*up, n)
        want_lpx = log_pmf_x(*up, n)[x]
        want_tail = log_upper_tail(up, down, n, s)
        checks = [("mean", mean, want_mean), ("variance", var, want_var),
                  ("ln P(X = x)", lpx, want_lpx), ("ln P(S >= s)", ltail, want_tail)]
        for what, g, w in checks:
            same = (g == w) if math.isinf(w) else abs(g - w) <= 1e-9 * max(1.0, abs(w))
            if not same:
                failed += 1
                print(f"FAIL {up} {down} n={n} x={x} s={s}: {what} {g!r}, scipy {w!r}")
    print(f"{len(CASES)} cases, {failed} mismatches; the far tails: {[round(float(l.split()[3]), 1) for l in got[6:9]]}")
    return 1 if failed else 0

if __name__ == "__main__":
    sys.exit(main())
