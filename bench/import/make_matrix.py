"""Writes a generated expression matrix for the importer's benchmark, with its sample
sheet and comparisons: PROBES probe sets by ARRAYS arrays of log2 values printed with 15
significant digits, as R writes an RMA matrix; two sites, half the arrays each, T and B
samples alternating, and one probe set in ten changed between them.

    make_matrix.py DIR [ARRAYS [PROBES]]     (default 512 arrays, 12,625 probe sets)

Writes DIR/matrix.tsv, DIR/sheet.tsv and DIR/comparisons.tsv; the same files every time
(a fixed seed).
"""
import os
import sys

import numpy as np


def main():
    out = sys.argv[1]
    arrays = int(sys.argv[2]) if len(sys.argv) > 2 else 512
    probes = int(sys.argv[3]) if len(sys.argv) > 3 else 12625
    os.makedirs(out, exist_ok=True)
    rng = np.random.default_rng(0x5eed)
    samples = ["a%04d" % (i + 1) for i in range(arrays)]
    lineage = np.array(["T" if i % 2 == 0 else "B" for i in range(arrays)])
    level = rng.uniform(3, 13, probes)[:, None]
    change = np.where(rng.random(probes) < 0.1, rng.normal(0, 1.5, probes), 0)[:, None]
    values = level + rng.normal(0, 0.4, (probes, arrays)) + change * (lineage == "T")[None, :]
    with open(os.path.join(out, "matrix.tsv"), "w") as f:
        f.write("\t".join(["probe"] + samples) + "\n")
        for i in range(probes):
            f.write("%d_at\t" % (1000 + i) + "\t".join("%.15g" % v for v in values[i]) + "\n")
    with open(os.path.join(out, "sheet.tsv"), "w") as f:
        f.write("sample\texperiment\tlineage\n")
        for i, s in enumerate(samples):
            f.write("%s\tHGU95Av2_site%s\t%s\n" % (s, "A" if i < arrays // 2 else "B", lineage[i]))
    with open(os.path.join(out, "comparisons.tsv"), "w") as f:
        f.write("lineage\tT_vs_B\n")


if __name__ == "__main__":
    main()
