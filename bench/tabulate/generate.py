#!/usr/bin/env python3
"""Generates a large test result tree and mapping file for the tabulate benchmark.

    generate.py OUT_DIR [--samples N] [--refseqs R] [--exps E] [--norms M]
                [--comparisons C] [--seed S]

Writes OUT_DIR/refseq_mapping.tsv and OUT_DIR/tree/<exp>/<norm>/<a>_vs_<b>.
Every (exp, norm) group holds C comparisons that chain through all N samples
in a shuffled order with random directions (so about half are not canonical),
and every file has one row per spot: R spots mapped one to one to the R
reference sequences, 2% of them mapped to a second one as well, plus 2%
unmapped control spots. The same seed gives the same tree.
"""
import argparse
import os
import random

HEADER = ("GenBankAcc\tProbeSetID\tEntrezGene\tChromosome\tGeneSymbol\tCloneID\tCytoband\tGeneTitle\t"
          "SpotID\tPValue\tTStat\tAdjPValue\tMeanAllInts\tBadFlagsGrp1\tBadFlagsGrp2\tMeanGrp1\tMeanGrp2\t"
          "CountGrp1\tCountGrp2\n")


def mapping_lines(refseqs, rng):
    lines = ["RefSeq\tHG1\n"]
    for i in range(refseqs):
        lines.append(f"NM_{i:06d}\t{10000 + i}_at\n")
    # A few spots stand for two reference sequences.
    for i in rng.sample(range(refseqs), refseqs // 50):
        lines.append(f"XM_{i:06d}\t{10000 + i}_at\n")
    return lines


def spot_rows(refseqs, rng):
    """The fixed identifier cells of every spot, in a shuffled file order."""
    spots = [(f"{10000 + i}_at", f"GENE{i}", i + 1) for i in range(refseqs)]
    spots += [(f"AFFX-ctrl{i}_at", f"CTRL{i}", refseqs + i + 1) for i in range(refseqs // 50)]
    rng.shuffle(spots)
    return [f"AB{spot:06d}\t{mfr}\t{spot}\t{spot % 22 + 1}\t{name}\t\t{spot % 22 + 1}q1{spot % 9}\t"
            f"{name} protein\t{spot}\t" for mfr, name, spot in spots]


def write_file(path, prefixes, rng):
    rnd, gauss = rng.random, rng.gauss
    with open(path, "w") as f:
        f.write(HEADER)
        out = []
        for prefix in prefixes:
            m1 = round(gauss(7.0, 2.0), 4)
            m2 = round(m1 + gauss(0.0, 0.4), 4)
            p = f"{rnd() ** 3:.6g}"
            n1, n2 = 18 + int(rnd() * 4), 18 + int(rnd() * 4)
            out.append(f"{prefix}{p}\t{gauss(0, 2):.6g}\t{rnd():.6g}\t{(m1 + m2) * 50:.2f}\t"
                       f"{int(rnd() * n1 * rnd())}\t{int(rnd() * n2 * rnd())}\t{m1}\t{m2}\t{n1}\t{n2}\n")
        f.write("".join(out))


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("out")
    ap.add_argument("--samples", type=int, default=20)
    ap.add_argument("--refseqs", type=int, default=20000)
    ap.add_argument("--exps", type=int, default=2)
    ap.add_argument("--norms", type=int, default=1)
    ap.add_argument("--comparisons", type=int, default=19)
    ap.add_argument("--seed", type=int, default=1)
    a = ap.parse_args()
    rng = random.Random(a.seed)
    os.makedirs(os.path.join(a.out, "tree"), exist_ok=True)
    with open(os.path.join(a.out, "refseq_mapping.tsv"), "w") as f:
        f.writelines(mapping_lines(a.refseqs, rng))
    prefixes = spot_rows(a.refseqs, rng)
    samples = [f"S{i:02d}" for i in range(a.samples)]
    for e in range(a.exps):
        for n in range(a.norms):
            d = os.path.join(a.out, "tree", f"HG1_site{e}", f"norm{n}")
            os.makedirs(d, exist_ok=True)
            order = rng.sample(samples, len(samples))
            for c in range(a.comparisons):
                x, y = order[c % len(order)], order[(c + 1) % len(order)]
                if rng.random() < 0.5:
                    x, y = y, x
                write_file(os.path.join(d, f"{x}_vs_{y}"), prefixes, rng)


if __name__ == "__main__":
    main()
