"""Writes a generated RNA-seq count matrix for the importer's benchmark, with its sample
sheet and comparisons: GENES genes by SAMPLES samples of negative binomial read counts
(dispersion 0.1) around log-normal gene means, one experiment whose samples are half
controls and half ten treatments of equal size, and ten comparisons, each treatment
against the controls; one gene in ten changed in each treatment.

    make_counts.py DIR [SAMPLES [GENES]]     (default 500 samples, 60,000 genes)

Writes DIR/counts.tsv, DIR/sheet.tsv and DIR/comparisons.tsv; the same files every time
(a fixed seed).
"""
import os
import sys

import numpy as np

TREATMENTS = 10


def main():
    out = sys.argv[1]
    samples = int(sys.argv[2]) if len(sys.argv) > 2 else 500
    genes = int(sys.argv[3]) if len(sys.argv) > 3 else 60000
    os.makedirs(out, exist_ok=True)
    rng = np.random.default_rng(0xc0de)
    names = ["s%04d" % (i + 1) for i in range(samples)]
    per = samples // 2 // TREATMENTS
    group = ["T%02d" % (i // per + 1) if i < per * TREATMENTS else "control" for i in range(samples)]
    mean = np.exp(rng.normal(np.log(50), 2.0, genes))
    size = 10.0
    with open(os.path.join(out, "counts.tsv"), "w") as f:
        f.write("\t".join(["gene"] + names) + "\n")
        ids = np.array(["G%06d" % (i + 1) for i in range(genes)])
        columns = []
        for j, g in enumerate(group):
            mu = mean * np.exp(rng.normal(0, 0.2))
            if g != "control":
                k = int(g[1:])
                changed = (np.arange(genes) % TREATMENTS) == k - 1
                mu = np.where(changed & (np.arange(genes) % 20 < 10), mu * 3, mu)
            columns.append(rng.negative_binomial(size, size / (size + mu)))
        counts = np.column_stack(columns)
        for start in range(0, genes, 2000):
            block = counts[start:start + 2000]
            f.write("".join(i + "\t" + "\t".join(map(str, row)) + "\n"
                            for i, row in zip(ids[start:start + 2000], block.tolist())))
    with open(os.path.join(out, "sheet.tsv"), "w") as f:
        f.write("sample\texperiment\ttreatment\n")
        for s, g in zip(names, group):
            f.write("%s\tRS_study\t%s\n" % (s, g))
    with open(os.path.join(out, "comparisons.tsv"), "w") as f:
        for k in range(TREATMENTS):
            f.write("T%02d_vs_control\n" % (k + 1))


if __name__ == "__main__":
    main()
