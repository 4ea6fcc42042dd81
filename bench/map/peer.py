#!/usr/bin/env python3
"""A rank-rank overlap map as a user would write it with numpy and scipy: the peer
that bench/map/run.sh times beside concord-map.

    peer.py RESULTS1 RESULTS2 OUT

Reads two test result files of one platform, keeps the spots both list, splits each
side by the sign of Mean1 - Mean2, ranks each direction by PValue (ascending, ties in
file order), grids every list as concord-map does by default (steps of
ceil(length / 100), then the list's end), and for each quadrant (UU, DD, UD, DU) and
cell intersects the two tops as sets; the significance from hypergeom.logsf and
hypergeom.logcdf, one call per quadrant over all its cells. Writes
"Quadrant N I J Overlap Expected SignedLog10P" rows.
"""
import csv
import math
import sys

import numpy as np
from scipy.stats import hypergeom

def read(path):
    with open(path, newline="") as f:
        rows = list(csv.DictReader(f, delimiter="\t"))
    return {r["SpotId"]: r for r in rows}, [r["SpotId"] for r in rows]

def ranked(rows, order, shared):
    up, down = [], []
    for spot in order:
        if spot not in shared:
            continue
        r = rows[spot]
        if r["PValue"] in ("", "NA") or r["Mean1"] in ("", "NA") or r["Mean2"] in ("", "NA"):
            continue
        d = float(r["Mean1"]) - float(r["Mean2"])
        if d > 0:
            up.append((float(r["PValue"]), spot))
        elif d < 0:
            down.append((float(r["PValue"]), spot))
    by_p = lambda lst: [s for _, s in sorted(lst, key=lambda t: t[0])]  # sorted() is stable
    return by_p(up), by_p(down)

def places(length):
    step = max(1, math.ceil(length / 100))
    p = list(range(step, length + 1, step))
    if length and (not p or p[-1] != length):
        p.append(length)
    return p

def main():
    rows1, order1 = read(sys.argv[1])
    rows2, order2 = read(sys.argv[2])
    shared = set(order1) & set(order2)
    u1, d1 = ranked(rows1, order1, shared)
    u2, d2 = ranked(rows2, order2, shared)
    n = len(set(u1 + d1) & set(u2 + d2))
    with open(sys.argv[3], "w") as out:
        for name, a, b in (("UU", u1, u2), ("DD", d1, d2), ("UD", u1, d2), ("DU", d1, u2)):
            cells = []
            for i in places(len(a)):
                top1 = set(a[:i])
                for j in places(len(b)):
                    cells.append((i, j, len(top1 & set(b[:j]))))
            if not cells:
                continue
            i, j, x = (np.array(c) for c in zip(*cells))
            expected = i * j / n
            upper = -hypergeom.logsf(x - 1, n, i, j) / math.log(10)
            lower = hypergeom.logcdf(x, n, i, j) / math.log(10)
            signed = np.where(x >= expected, upper, lower)
            for c, e, s in zip(cells, expected, signed):
                out.write(f"{name}\t{n}\t{c[0]}\t{c[1]}\t{c[2]}\t{e!r}\t{s!r}\n")

if __name__ == "__main__":
    main()
