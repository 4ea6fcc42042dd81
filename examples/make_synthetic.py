#!/usr/bin/env python3
"""Writes the small synthetic example tree (fixed seed, so always the same files).

It covers what the real leukaemia example lacks: two platforms, P1 and P10,
with a reference-sequence mapping (for the cross-platform mode), absent values
("NA" and empty cells), flagged measurements, several spots per gene, a sample
pair whose file name has an extension and one whose second sample is empty.

    python3 examples/make_synthetic.py examples/synthetic
"""
import os
import random
import sys

SPOTS = {"P1": 60, "P10": 48}
EXPERIMENTS = ["P1_siteA", "P1_siteB", "P10_siteA"]
METHODS = ["mas5", "rma"]
PAIRS = ["liver_vs_kidney", "heart_vs_lung.tsv", "liver_vs_"]
GENES = 40
HEADER = ["GenBank", "ProbeSet", "Entrez", "Chromosome", "Symbol", "Clone", "Cytoband", "Title",
          "SpotId", "PValue", "T", "AdjPValue", "MeanIntensity", "BadFlags1", "BadFlags2",
          "Mean1", "Mean2", "Count1", "Count2"]


def probe_id(platform, spot):
    # Several spots per gene: on P1 every third spot shares its neighbour's probe id.
    if platform == "P1" and spot % 3 == 0:
        spot -= 1
    return f"{platform.lower()}_{spot:03d}_at"


def gene_of(platform, spot):
    return (spot * (7 if platform == "P1" else 3)) % GENES


def write_mapping(path):
    rows = {g: {"P1": "", "P10": ""} for g in range(GENES)}
    for platform, count in SPOTS.items():
        for spot in range(1, count + 1):
            rows[gene_of(platform, spot)][platform] = probe_id(platform, spot)
    with open(path, "w") as f:
        f.write("RefSeq\tP1\tP10\n")
        for g in range(GENES):
            f.write(f"NM_{g:05d}\t{rows[g]['P1']}\t{rows[g]['P10']}\n")
        # A probe id mapped a second time: its primary reference sequence is this later row.
        f.write(f"NM_{GENES:05d}\t{probe_id('P1', 4)}\t\n")


def cell(rng, value, fmt):
    r = rng.random()
    return "NA" if r < 0.04 else "" if r < 0.06 else fmt.format(value)


def write_results(rng, path, platform, effect):
    lines = ["\t".join(HEADER)]
    for spot in range(1, SPOTS[platform] + 1):
        gene = gene_of(platform, spot)
        diff = effect[gene] + rng.gauss(0, 0.4)
        base = rng.uniform(5, 11)
        count1, count2 = rng.randint(3, 6), rng.randint(3, 6)
        flags1 = rng.randint(0, count1) if rng.random() < 0.15 else 0
        flags2 = "NA" if rng.random() < 0.05 else (rng.randint(0, count2) if rng.random() < 0.15 else 0)
        p = min(1.0, abs(rng.gauss(0, 0.02)) / (abs(diff) + 0.05))
        lines.append("\t".join([
            "", probe_id(platform, spot), str(1000 + gene), str(gene % 22 + 1), f"GENE{gene}", "",
            "", f"synthetic gene {gene}", str(spot), cell(rng, p, "{:.4g}"), f"{diff * 3:.3f}",
            f"{min(1.0, p * 20):.4g}", cell(rng, 2 ** base, "{:.2f}"), str(flags1), str(flags2),
            cell(rng, base + diff / 2, "{:.4f}"), cell(rng, base - diff / 2, "{:.4f}"),
            str(count1), str(count2)]))
    with open(path, "w") as f:
        f.write("\n".join(lines) + "\n")


def main(out):
    rng = random.Random(20261213)
    effects = {pair: [rng.gauss(0, 1.2) for _ in range(GENES)] for pair in PAIRS}
    os.makedirs(out, exist_ok=True)
    write_mapping(os.path.join(out, "refseq_mapping.tsv"))
    for exp in EXPERIMENTS:
        platform = exp.split("_")[0]
        for method in METHODS:
            folder = os.path.join(out, "tree", exp, method)
            os.makedirs(folder, exist_ok=True)
            for pair in PAIRS:
                write_results(rng, os.path.join(folder, pair), platform, effects[pair])


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "synthetic"))
