#!/usr/bin/env python3
"""Checks the chance baseline's probabilities against exact integer arithmetic.

P(X = x) C(a, n) C(b, n) = sum_m C(c, m) C(a - c, n - m) C(m, x) C(b - m, n - x)
is an integer, and so is P(UU + DD >= s) times the product of the two
denominators: every probability here is an exact fraction, and its natural
logarithm is taken at 40 digits. The cases reach lists of 60,000 genes,
where the logarithms of the factorials are near 600,000 and a double's last
place is 1e-10: the probabilities must keep 12 digits there too.

    exact_reference.py PROBE               the cases below; exit 1 on a mismatch
    exact_reference.py PROBE --sweep N     N random cases, lists of 20 to 60,000
                                           genes: the largest errors found
(PROBE: the test-only chance_probe program.)
"""
import decimal
import functools
import random
import subprocess
import sys
from math import comb

decimal.getcontext().prec = 40
LN2 = decimal.Decimal(2).ln()

# |ln P(got) - ln P(exact)| may reach this, plus the double's own rounding of
# ln P (a few units in its last place, 2e-16 relative): relative errors of P
# of 1e-12.
TOLERANCE = 1e-12

@functools.lru_cache(maxsize=None)
def weights(a, b, c, n):
    """{x: P(X = x) C(a, n) C(b, n)} over the support, and C(a, n) C(b, n)."""
    m_low, m_high = max(0, n - (a - c)), min(n, c)
    out = {}
    if m_low <= m_high:
        outer = comb(c, m_low) * comb(a - c, n - m_low)  # C(c, m) C(a - c, n - m)
        for m in range(m_low, m_high + 1):
            x_low = max(0, n - (b - m))
            inner = comb(m, x_low) * comb(b - m, n - x_low)  # C(m, x) C(b - m, n - x)
            for x in range(x_low, m + 1):
                out[x] = out.get(x, 0) + outer * inner
                if x < m:
                    inner = inner * (m - x) * (n - x) // ((x + 1) * (b - m - n + x + 1))
            if m < m_high:
                outer = outer * (c - m) * (n - m) // ((m + 1) * (a - c - n + m + 1))
    return out, comb(a, n) * comb(b, n)

def log_ratio(num, den):
    """ln(num / den) for integers num, den > 0, to 40 digits."""
    shift = 200 - (num.bit_length() - den.bit_length())
    scaled = (num << shift) // den if shift >= 0 else num // (den << -shift)
    return decimal.Decimal(scaled).ln() - shift * LN2

def exact(up, down, n, x, s):
    """(ln P(UU = x), ln P(UU + DD >= s)) as Decimals; None for ln 0."""
    wu, du = weights(*up, n)
    wd, dd = weights(*down, n)
    tail_d = {}  # y -> sum of wd over y' >= y
    acc = 0
    for y in sorted(wd, reverse=True):
        acc += wd[y]
        tail_d[y] = acc
    y_low = min(wd)
    tail = 0
    for xu, w in wu.items():
        y = max(s - xu, y_low)
        tail += w * tail_d.get(y, 0)
    lx = log_ratio(wu[x], du) if wu.get(x) else None
    lt = log_ratio(tail, du * dd) if tail else None
    return lx, lt

def probe(program, cases):
    lines = "".join(f"{u[0]} {u[1]} {u[2]} {d[0]} {d[1]} {d[2]} {n} {x} {s}\n" for u, d, n, x, s in cases)
    out = subprocess.run([program], input=lines, capture_output=True, text=True, check=True).stdout.split("\n")
    return [tuple(float(v) for v in line.split()[2:4]) for line in out[:len(cases)]]

def errors(program, cases):
    """For every case: the absolute errors of ln P(UU = x) and ln P(S >= s)."""
    found = []
    for case, got in zip(cases, probe(program, cases)):
        errs = []
        for g, w in zip(got, exact(*case)):
            if w is None:
                errs.append(0.0 if g == float("-inf") else float("inf"))
            else:
                errs.append(abs(float(decimal.Decimal(g) - w)))
        found.append((case, got, errs))
    return found

# (up lists, down lists, n, x, s): a, b, c per direction. Lists up to 60,000
# genes with few shared (narrow supports, huge factorials), middle sizes,
# tails near 1e-300 and far below, and a p near 1.
CASES = [
    ((60000, 58000, 12), (55000, 59000, 9), 25000, 5, 12),
    ((60000, 60000, 16), (60000, 60000, 16), 30000, 8, 20),
    ((50000, 50000, 50000), (50000, 50000, 50000), 20, 0, 3),
    ((50000, 45000, 25000), (48000, 47000, 20000), 150, 20, 40),
    ((20000, 21000, 15000), (22000, 20000, 16000), 300, 40, 150),
    ((20000, 21000, 15000), (22000, 20000, 16000), 300, 3, 6),
    ((5000, 5200, 2600), (4800, 5100, 2500), 400, 40, 120),
    ((5000, 5200, 2600), (4800, 5100, 2500), 400, 25, 20),
    ((30000, 30000, 30000), (30000, 30000, 30000), 250, 250, 500),  # about 1e-1400
    ((1200, 1200, 1200), (1200, 1200, 1200), 300, 300, 560),         # about 1e-300
    ((40, 35, 12), (30, 44, 20), 10, 3, 8),
]

def random_case(rng):
    def lists():
        a, b = (int(10 ** rng.uniform(1.3, 4.78)) for _ in range(2))
        return a, b, rng.randint(0, min(a, b))
    up, down = lists(), lists()
    n = rng.randint(1, min(up[0], up[1], down[0], down[1], 400))
    mean_u = n * n * up[2] / (up[0] * up[1])
    mean_s = mean_u + n * n * down[2] / (down[0] * down[1])
    x = min(max(0, round(mean_u + rng.uniform(-3, 3) * (mean_u + 1) ** 0.5)), n, up[2])
    s = max(0, round(mean_s + rng.uniform(-2, 12) * (mean_s + 1) ** 0.5))
    return up, down, n, x, s

def main():
    program = sys.argv[1]
    if len(sys.argv) > 3 and sys.argv[2] == "--sweep":
        rng = random.Random(17)
        cases = [random_case(rng) for _ in range(int(sys.argv[3]))]
        found = errors(program, cases)
        for i, what in enumerate(("ln P(UU = x)", "ln P(UU + DD >= s)")):
            case, got, errs = max(found, key=lambda f: f[2][i])
            print(f"largest error of {what}: {errs[i]:.3g} at {case} (value {got[i]:.6g})")
        return 0
    failed = 0
    for case, got, errs in errors(program, CASES):
        for what, g, e in zip(("ln P(UU = x)", "ln P(UU + DD >= s)"), got, errs):
            if e > TOLERANCE + 4e-16 * abs(g):
                failed += 1
                print(f"FAIL {case}: {what} = {g!r}, off by {e:.3g}")
    print(f"{len(CASES)} cases, {failed} mismatches")
    return 1 if failed else 0

if __name__ == "__main__":
    sys.exit(main())
