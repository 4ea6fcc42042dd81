#!/usr/bin/env python3
"""concord-genes lists the genes behind concord's counts, on the examples.

    concord_counts.py CONCORD CONCORD_GENES EXAMPLES_DIR

In the three modes without repeated keys (the sites, normalization methods
and measures of examples/all and examples/synthetic): the same progress
lines as concord, and at each n listed the UU rows as many as concord's UU
at 2L = 2n, the DD rows as its DD, the UD and DU rows together as its UD_DU.
The n listed are the chosen ones up to the pairing's last n, and that last n
for larger sizes.

Across platforms, where a reference sequence can stand for several spots of
one side (synthetic's platforms, which measure some probe sets twice, and
examples/all's two sites as two platforms, where 198 reference sequences
stand for several probe sets each): the same progress lines, and the rows
equal those of a plain reference written here, which lists each shared
reference sequence once, at the first (best) rank of its spots on each side,
with the identifiers of those spots; concord's counts are never below the
number of rows, and above it where a repeated key is found again.
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile

SIZES_2L = [2, 20, 200, 1000, 6000]
LIMIT = "3000"
DIRECTIONS = ("UU", "DD", "UD", "DU")


def run(cmd):
    proc = subprocess.run(cmd, capture_output=True, check=True)
    return proc.stdout.decode().splitlines()[1:], proc.stderr.decode().splitlines()


def chosen_ns():
    return sorted({s // 2 for s in SIZES_2L})


def listed_ns(last):
    return sorted({min(n, last) for n in chosen_ns() if min(n, last) > 0})


def direction_counts(rows):
    """(pairing cells, 2L) -> the rows' counts as concord's [UU, DD, UD_DU]."""
    counts = {}
    for line in rows:
        r = line.split("\t")
        c = counts.setdefault((tuple(r[:8]), r[9]), [0, 0, 0])
        c[min(DIRECTIONS.index(r[10]), 2)] += 1
    return counts


def check_counts(concord, genes, args):
    """Problems found comparing the row counts of concord-genes with concord's columns."""
    report, report_err = run([concord] + args)
    rows, rows_err = run([genes, "-2L", ",".join(map(str, SIZES_2L))] + args)
    problems = []
    if rows_err != report_err:
        problems.append("progress lines differ from concord's")
    if any(int(r[9]) != 2 * int(r[8]) for r in (line.split("\t") for line in rows)):
        problems.append("2L is not 2n")
    counts = direction_counts(rows)
    concord_rows = {}
    for line in report:
        r = line.split("\t")
        concord_rows[(tuple(r[:8]), r[8])] = [int(r[9]), int(r[10]), int(r[12])]
    # The last n of each pairing from the progress lines, in pairing order.
    lasts = [int(re.search(r"\((\d+) overlaps computed", e).group(1)) for e in report_err]
    pairings = []
    for line in report:
        cells = tuple(line.split("\t")[:8])
        if not pairings or pairings[-1] != cells:
            pairings.append(cells)
    nonempty = [last for last in lasts if last > 0]
    if len(nonempty) != len(pairings):
        problems.append("pairings with overlaps and pairings with rows differ in number")
        return problems, len(rows)
    expected_keys = set()
    for cells, last in zip(pairings, nonempty):
        for n in listed_ns(last):
            key = (cells, str(2 * n))
            expected_keys.add(key)
            if key not in concord_rows:
                continue  # a row concord's sampling above 1000 leaves out
            if counts.get(key, [0, 0, 0]) != concord_rows[key]:
                problems.append(f"{cells} 2L={2 * n}: rows {counts.get(key, [0, 0, 0])}, concord {concord_rows[key]}")
    for key in counts:
        if key not in expected_keys:
            problems.append(f"rows at an n not chosen: {key}")
    return problems, len(rows)


# The plain reference across platforms.

def number(text):
    try:
        return float(text)
    except ValueError:
        return None


MEASURES = [  # name, filter, sort key (stable)
    ("p", lambda p, d: p is not None, lambda p, d: p),
    ("fc", lambda p, d: d is not None, lambda p, d: -abs(d)),
    ("fc|p<1.0e-2", lambda p, d: d is not None and p is not None and p < 0.01, lambda p, d: -abs(d)),
    ("fc|p<5.0e-2", lambda p, d: d is not None and p is not None and p < 0.05, lambda p, d: -abs(d)),
    ("p|fc>2^1.0", lambda p, d: d is not None and p is not None and abs(d) > 1.0, lambda p, d: p),
    ("p|fc>2^0.5", lambda p, d: d is not None and p is not None and abs(d) > 0.5, lambda p, d: p),
]


def read_primary(mapping):
    """(platform, manufacturer gene id) -> the reference sequence of the last row naming them."""
    with open(mapping) as f:
        rows = [line.split("\t") for line in f.read().split("\n")[:-1]]
    primary = {}
    for row in rows[1:]:
        for platform, cell in zip(rows[0][1:], row[1:]):
            if cell:
                primary[(platform, cell)] = row[0]
    return primary


def read_side(path, platform, primary):
    """The tests of a file, in reverse file order, with their primary reference sequences."""
    with open(path) as f:
        lines = f.read().split("\n")[1:-1]
    tests = []
    for line in reversed(lines):
        c = line.split("\t")
        m1, m2 = number(c[15]), number(c[16])
        tests.append({"key": primary.get((platform, c[1])), "ids": [c[8], c[0], c[1], c[4]],
                      "p": number(c[9]), "d": m1 - m2 if m1 is not None and m2 is not None else None})
    return tests


def reference_rows(cells, side1, side2, measure_name):
    name, keep, order = next(m for m in MEASURES if m[0] == measure_name)
    shared = {t["key"] for t in side1 if t["key"]} & {t["key"] for t in side2 if t["key"]}
    lists = []
    for side in (side1, side2):
        kept = [t for t in side if t["key"] in shared]
        for up in (True, False):
            direction = [t for t in kept if t["d"] is not None and (t["d"] > 0 if up else t["d"] < 0)]
            ranked = [t for t in direction if keep(t["p"], t["d"])]
            lists.append(sorted(ranked, key=lambda t: order(t["p"], t["d"])))
    u1, d1, u2, d2 = lists
    last = min(len(u1), len(d1), len(u2), len(d2), int(LIMIT))
    rows = []
    for n in listed_ns(last):
        for direction, a, b in (("UU", u1, u2), ("DD", d1, d2), ("UD", u1, d2), ("DU", d1, u2)):
            first_in_b = {}
            for j, t in enumerate(b[:n]):
                first_in_b.setdefault(t["key"], j)
            listed = set()
            for i, t in enumerate(a[:n]):
                j = first_in_b.get(t["key"])
                if j is None or t["key"] in listed:
                    continue
                listed.add(t["key"])
                rows.append("\t".join(list(cells) + [str(n), str(2 * n), direction, t["key"], str(i + 1), str(j + 1)]
                                      + t["ids"] + b[j]["ids"]))
    return rows


# A progress line of the examples (names without quotes or escapes).
SIDE = r'Exp "([^"]*)" NormMethod "([^"]*)" \("([^"]*)","([^"]*)"\) (\S+)'
PROGRESS = re.compile(SIDE + " " + SIDE + r" \(")


def check_reference(concord, genes, mapping, tree):
    """Across platforms: the rows against the reference, for the pairings of concord's progress lines."""
    args = ["-compare_platforms_with_refseq_mapping", mapping, tree, LIMIT]
    report, report_err = run([concord] + args)
    rows, rows_err = run([genes, "-2L", ",".join(map(str, SIZES_2L))] + args)
    problems = []
    if rows_err != report_err:
        problems.append("progress lines differ from concord's")
    primary = read_primary(mapping)
    expected = []
    for line in report_err:
        g = PROGRESS.match(line).groups()
        sides = []
        for exp, norm, first, second in (g[0:4], g[5:9]):
            path = os.path.join(tree, exp, norm, f"{first}_vs_{second}")
            sides.append(read_side(path, exp.split("_")[0], primary))
        cells = (g[0], g[1], f"{g[2]}_vs_{g[3]}", g[4], g[5], g[6], f"{g[7]}_vs_{g[8]}", g[9])
        expected += reference_rows(cells, sides[0], sides[1], g[4])
    if rows != expected:
        diff = next((i for i, (a, b) in enumerate(zip(rows, expected)) if a != b), min(len(rows), len(expected)))
        problems.append(f"rows differ from the reference at row {diff + 1} "
                        f"({len(rows)} rows, {len(expected)} expected): "
                        f"{rows[diff] if diff < len(rows) else None!r} vs "
                        f"{expected[diff] if diff < len(expected) else None!r}")
    counts = direction_counts(rows)
    repeats = 0
    for line in report:
        r = line.split("\t")
        got = counts.get((tuple(r[:8]), r[8]))
        if got is None:
            continue
        theirs = [int(r[9]), int(r[10]), int(r[12])]
        if any(g > t for g, t in zip(got, theirs)):
            problems.append(f"more rows than concord counts: {r[:9]} {got} {theirs}")
        repeats += sum(theirs) - sum(got)
    if repeats == 0:
        problems.append("no repeated key found again: the case does not show what it should")
    return problems, len(rows)


def two_site_platforms(examples, work):
    """examples/all's two sites as two platforms: a tree and a mapping naming each probe set on both."""
    src = os.path.join(examples, "all")
    tree = os.path.join(work, "tree")
    shutil.copytree(os.path.join(src, "tree", "HGU95Av2_siteA"), os.path.join(tree, "HGU95Av2_siteA"))
    shutil.copytree(os.path.join(src, "tree", "HGU95Av2_siteB"), os.path.join(tree, "Copy_siteB"))
    mapping = os.path.join(work, "mapping.tsv")
    with open(os.path.join(src, "refseq_mapping.tsv")) as f, open(mapping, "w") as out:
        for i, line in enumerate(f.read().split("\n")[:-1]):
            out.write(f"{line}\t{'Copy' if i == 0 else line.split(chr(9))[1]}\n")
    return mapping, tree


def main():
    concord, genes, examples = sys.argv[1:4]
    failed = 0

    def report(name, problems, count):
        for p in problems[:10]:
            print(f"FAIL {name}: {p}")
        print(f"{name}: {count} rows")
        return len(problems)

    for example in ("all", "synthetic"):
        tree = os.path.join(examples, example, "tree")
        for mode in (["-compare_sites"], ["-compare_normmethods"], ["-compare_sigmeasures", "-median_intensity_filter"]):
            failed += report(f"{example} {mode[0]}", *check_counts(concord, genes, mode + [tree, LIMIT]))
    synthetic = os.path.join(examples, "synthetic")
    failed += report("synthetic across platforms",
                     *check_reference(concord, genes, os.path.join(synthetic, "refseq_mapping.tsv"),
                                      os.path.join(synthetic, "tree")))
    with tempfile.TemporaryDirectory() as work:
        failed += report("all, sites as platforms",
                         *check_reference(concord, genes, *two_site_platforms(examples, work)))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
