#!/usr/bin/env python3
"""Checks concord-map's SignedLog10P against scipy.stats.hypergeom.

For X ~ Hypergeometric(N, I, J) (scipy: M = N, n = I, N = J) and the
expectation I J / N: -log10 P(X >= Overlap) = -logsf(Overlap - 1) / ln 10
where Overlap >= Expected, +logcdf(Overlap) / ln 10 below it. scipy's
logsf and logcdf stay finite far below 1e-300; where the tail is short
they are also checked against the log-sum of scipy's log pmf. Up to N =
20000 the values are also checked against exact integer arithmetic
(math.comb), to 1e-12 of max(1, |value|): scipy's own error reaches 1e-12
there and 4e-11 at N = 54675.

    scipy_reference.py PROBE     (PROBE: the test-only map_probe program)
"""
import math
import subprocess
from math import comb
import sys

import numpy as np
from scipy.special import logsumexp
from scipy.stats import hypergeom

# (N, I, J, Overlap)
CASES = [
    (100, 10, 10, 1),            # Overlap equals Expected: the upper tail, near 1
    (100, 10, 20, 2),            # likewise, with unequal lists
    (3000, 300, 300, 30),        # and on a larger scale
    (100, 10, 10, 0),            # depletion to nothing
    (100, 10, 10, 4),
    (100, 10, 10, 10),           # the whole top shared
    (100, 100, 100, 100),        # both lists whole: certain, 0
    (100, 60, 70, 30),           # the least overlap possible: the lower tail is one term
    (2997, 364, 330, 139),       # a leukaemia site pair's best cell
    (9845, 3450, 4000, 2659),    # about 1e-657
    (2000, 1000, 300, 300),      # about 1e-102
    (2000, 1000, 1000, 1000),    # about 1e-600
    (2000, 1000, 1000, 0),       # about 1e-600, depleted
    (54675, 20000, 20000, 15000),  # about 1e-4500
    (54675, 20000, 20000, 6500),   # far depleted
    (54675, 27000, 27000, 13333),  # near the middle of a large table
    (20000, 1, 1, 1),
    (20000, 1, 1, 0),
    (5, 0, 3, 0),                # no draws
    (0, 0, 0, 0),                # nothing ranked on both sides
]

def reference(n, i, j, x):
    if n == 0:
        return 0.0, 0.0
    expected = i * j / n
    if x >= expected:
        lp, terms = hypergeom.logsf(x - 1, n, i, j), range(x, min(i, j) + 1)
    else:
        lp, terms = hypergeom.logcdf(x, n, i, j), range(max(0, i + j - n), x + 1)
    if len(terms) <= 2000:
        exact = logsumexp(hypergeom.logpmf(np.array(terms), n, i, j))
        if abs(exact - lp) > 1e-9 * max(1.0, abs(lp)):
            raise AssertionError(f"scipy's tails disagree at {(n, i, j, x)}: {lp!r} and {exact!r}")
    value = -lp / math.log(10) if x >= expected else lp / math.log(10)
    return expected, value

def exact(n, i, j, x):
    """SignedLog10P from the exact sum of binomial products, for N up to 20000."""
    if n == 0:
        return 0.0
    expected = i * j / n
    low, high = max(0, i + j - n), min(i, j)
    ks = range(x, high + 1) if x >= expected else range(low, x + 1)
    log10p = (math.log(sum(comb(i, k) * comb(n - i, j - k) for k in ks)) - math.log(comb(n, j))) / math.log(10)
    return -log10p if x >= expected else log10p

def main():
    probe = sys.argv[1]
    lines = "".join(f"{n} {i} {j} {x}\n" for n, i, j, x in CASES)
    got = subprocess.run([probe], input=lines, capture_output=True, text=True, check=True).stdout.split("\n")
    failed = 0
    for case, line in zip(CASES, got):
        expected, value = (float(v) for v in line.split())
        want_expected, want_value = reference(*case)
        if expected != want_expected:
            failed += 1
            print(f"FAIL {case}: Expected {expected!r}, want {want_expected!r}")
        if abs(value - want_value) > 1e-9 * max(1.0, abs(want_value)):
            failed += 1
            print(f"FAIL {case}: SignedLog10P {value!r}, scipy {want_value!r}")
        elif case[0] <= 20000 and abs(value - exact(*case)) > 1e-12 * max(1.0, abs(value)):
            failed += 1
            print(f"FAIL {case}: SignedLog10P {value!r}, exact {exact(*case)!r}")
        elif value == 0 and math.copysign(1, value) < 0:
            failed += 1
            print(f"FAIL {case}: SignedLog10P is -0.0")
        else:
            print(f"ok {case}: {value!r}")
    if len([g for g in got if g]) != len(CASES):
        failed += 1
        print("FAIL: the probe answered fewer cases")
    return 1 if failed else 0

if __name__ == "__main__":
    sys.exit(main())
