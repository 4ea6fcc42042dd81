#!/usr/bin/env python3
"""concord-map's diagonal is concord's counts, on the examples in the three modes without repeated keys.

    diagonal_match.py CONCORD CONCORD_MAP EXAMPLES_DIR

For every example tree and mode: the same progress lines; with --step 1 the
map's UU and DD at I = J = n equal concord's UU and DD at 2L = 2n for every
row of concord up to the grid's end; N is the same in the four quadrants of
a pairing; and the summary's row of each quadrant is the map's cell of
greatest |SignedLog10P| (the first in the map's order), its
SignedLog10P_BY the Benjamini-Yekutieli adjustment of the cells' two-sided
p-values over the map's cells, computed here from the map's rows.
"""
import math
import os
import subprocess
import sys

MAX = 12  # --max: the diagonal n = 1..12, and 13 x 13 cells at most per quadrant

def run(cmd):
    proc = subprocess.run(cmd, capture_output=True, check=True)
    return proc.stdout.decode().splitlines(), proc.stderr

def by_adjusted(values):
    """-log10 of the Benjamini-Yekutieli adjusted p of the least two-sided p
    (min(1, 2 p)), over every k."""
    logs = sorted((abs(v) - math.log10(2) for v in values), reverse=True)  # -log10 2p, least first
    m = len(logs)
    c = sum(1.0 / k for k in range(1, m + 1))
    best = max(s + math.log10(k) for k, s in enumerate(logs, start=1))
    return max(0.0, best - math.log10(m * c))

def check(report, table, summary):
    problems = []
    cells = {}   # (pairing, quadrant) -> rows in order
    for line in table[1:]:
        r = line.split("\t")
        cells.setdefault((tuple(r[:8]), r[8]), []).append(r)
    diagonal = {}
    for (pairing, quadrant), rows in cells.items():
        if len({r[9] for r in rows}) != 1:
            problems.append(f"N varies within a quadrant of {pairing}")
        for r in rows:
            if r[10] == r[11]:
                diagonal[(pairing, quadrant, int(r[10]))] = int(r[12])
    populations = {}
    for (pairing, _), rows in cells.items():
        populations.setdefault(pairing, set()).add(rows[0][9])
    if any(len(p) != 1 for p in populations.values()):
        problems.append("N differs between the quadrants of a pairing")
    compared = 0
    for line in report[1:]:
        r = line.split("\t")
        pairing, n = tuple(r[:8]), int(r[8]) // 2
        if n > MAX:
            continue
        for quadrant, want in (("UU", int(r[9])), ("DD", int(r[10]))):
            got = diagonal.get((pairing, quadrant, n))
            compared += 1
            if got != want:
                problems.append(f"{quadrant} at n = {n} of {pairing}: map {got}, concord {want}")
    for line in summary[1:]:
        r = line.split("\t")
        rows = cells.get((tuple(r[:8]), r[8]), [])
        if int(r[10]) != len(rows):
            problems.append(f"Cells {r[10]} for {len(rows)} map rows: {line}")
            continue
        if not rows:
            continue
        values = [float(x[14]) for x in rows]
        top = max(abs(v) for v in values)
        best = next(x for x in rows if abs(float(x[14])) == top)
        if r[9:10] + r[11:16] != best[9:15]:
            problems.append(f"summary's best cell {r[11:16]}, map's {best[10:15]}")
        want = math.copysign(by_adjusted(values), float(best[14]))
        if abs(float(r[16]) - want) > 1e-9 * max(1.0, abs(want)):
            problems.append(f"SignedLog10P_BY {r[16]}, want {want!r}: {line}")
    return problems, compared

def main():
    concord, concord_map, examples = sys.argv[1:4]
    failed = 0
    for example in ("all", "synthetic"):
        top = os.path.join(examples, example, "tree")
        for mode in (["-compare_sites"], ["-compare_normmethods"], ["-compare_sigmeasures", "-median_intensity_filter"]):
            args = mode + [top, "3000"]
            grid = ["--step", "1", "--max", str(MAX)]
            report, report_err = run([concord] + args)
            table, table_err = run([concord_map] + grid + args)
            summary, summary_err = run([concord_map, "-summary"] + grid + args)
            problems = []
            if table_err != report_err or summary_err != report_err:
                problems.append("progress lines differ from concord's")
            found, compared = check(report, table, summary)
            problems += found
            if compared == 0:
                problems.append("no row of concord compared")
            for p in problems[:10]:
                failed += 1
                print(f"FAIL {example} {' '.join(mode)}: {p}")
            print(f"{example} {mode[0]}: {compared} diagonal counts, {len(table) - 1} cells, {len(summary) - 1} quadrants")
    return 1 if failed else 0

if __name__ == "__main__":
    sys.exit(main())
