#!/usr/bin/env python3
"""concord-genes -cells best lists, for each quadrant, the genes of the cell that
concord-map's summary picks: per pairing and quadrant the rows name that cell's I
and J, and there are as many as its Overlap (each shared key once, as the map
counts them). On the examples, in the sites, platforms (with repeated reference
sequences) and normalization modes, on the default grid and on a --step/--max one.

    cells_match.py CONCORD_MAP CONCORD_GENES EXAMPLES_DIR
"""
import subprocess
import sys


def rows(cmd):
    out = subprocess.run(cmd, capture_output=True, check=True).stdout.decode()
    return [line.split("\t") for line in out.splitlines()[1:]]


def main(map_tool, genes_tool, examples):
    runs = [["-compare_sites", f"{examples}/all/tree", "500"],
            ["--step", "7", "--max", "60", "-compare_normmethods", f"{examples}/all/tree", "200"],
            ["-compare_platforms_with_refseq_mapping", f"{examples}/synthetic/refseq_mapping.tsv",
             f"{examples}/synthetic/tree", "3000"]]
    problems, checked = [], 0
    for args in runs:
        expected = {}
        for r in rows([map_tool, "-summary"] + args):
            if r[10] != "0":  # a quadrant with cells
                expected[tuple(r[:9])] = (r[11], r[12], int(r[13]))
        found = {}
        for r in rows([genes_tool, "-cells", "best"] + args):
            key = tuple(r[:8] + [r[10]])
            cell = found.setdefault(key, [r[8], r[9], 0])
            if cell[:2] != [r[8], r[9]]:
                problems.append(f"{args[-2]}: {key}: two cells in one quadrant")
            cell[2] += 1
        for key, (i, j, overlap) in expected.items():
            checked += 1
            got = found.get(key, [i, j, 0])
            if (got[0], got[1], got[2]) != (i, j, overlap):
                problems.append(f"{' '.join(args)}: {key}: map's cell {i},{j} overlap {overlap}, "
                                f"genes' cell {got[0]},{got[1]} with {got[2]} rows")
        problems += [f"{key}: rows for a quadrant the map has no best cell of" for key in found if key not in expected]
    for p in problems[:20]:
        print(p)
    print(f"{checked} quadrants compared, {len(problems)} problems")
    return 1 if problems or checked == 0 else 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:]))
