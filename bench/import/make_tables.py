"""Writes N result tables of G genes each (default 200 x 60,000) in a mix of the formats
concord-import --tables reads, as their tools write them: DESeq2 and edgeR and limma and
Seurat with write.csv (quoted cells, row names first), limma with write.table (tab,
header one cell short), scanpy with pandas' to_csv; every fifth table gzipped. Also
writes sheet.tsv (probe ids, platform BENCH, one experiment per table).

    make_tables.py OUT [N] [G]
"""
import gzip
import math
import os
import random
import sys

out = sys.argv[1]
n = int(sys.argv[2]) if len(sys.argv) > 2 else 200
g = int(sys.argv[3]) if len(sys.argv) > 3 else 60000
os.makedirs(out, exist_ok=True)
genes = ["ENSG%011d" % (i * 7 + 1) for i in range(g)]


def rows(rng):
    for gene in genes:
        lfc = rng.gauss(0, 1.2)
        p = min(1.0, math.exp(-abs(lfc) * rng.expovariate(0.5)))
        mean = rng.uniform(0.5, 14)
        yield gene, lfc, p, mean


FORMATS = ["deseq2", "edger", "limma", "limma_tsv", "seurat", "scanpy"]


def write(path, kind, rng):
    opener = gzip.open if path.endswith(".gz") else open
    with opener(path, "wt", newline="") as f:
        q = lambda s: '"%s"' % s
        if kind == "deseq2":
            f.write('"","baseMean","log2FoldChange","lfcSE","stat","pvalue","padj"\n')
            for gene, lfc, p, mean in rows(rng):
                f.write("%s,%r,%r,%r,%r,%r,%r\n" % (q(gene), 2 ** mean, lfc, 0.3, lfc / 0.3, p, min(1, p * 3)))
        elif kind == "edger":
            f.write('"","logFC","logCPM","F","PValue","FDR"\n')
            for gene, lfc, p, mean in rows(rng):
                f.write("%s,%r,%r,%r,%r,%r\n" % (q(gene), lfc, mean, lfc * lfc * 9, p, min(1, p * 3)))
        elif kind in ("limma", "limma_tsv"):
            sep = "\t" if kind == "limma_tsv" else ","
            names = ["logFC", "AveExpr", "t", "P.Value", "adj.P.Val", "B"]
            f.write(("" if sep == "\t" else '"",') + sep.join(q(c) for c in names) + "\n")
            for gene, lfc, p, mean in rows(rng):
                f.write(sep.join([q(gene)] + ["%r" % v for v in (lfc, mean, lfc * 3, p, min(1, p * 3), 0.1)]) + "\n")
        elif kind == "seurat":
            f.write('"","p_val","avg_log2FC","pct.1","pct.2","p_val_adj"\n')
            for gene, lfc, p, mean in rows(rng):
                f.write("%s,%r,%r,0.5,0.4,%r\n" % (q(gene), p, lfc, min(1, p * g)))
        else:
            f.write(",names,scores,logfoldchanges,pvals,pvals_adj\n")
            for i, (gene, lfc, p, mean) in enumerate(rows(rng)):
                f.write("%d,%s,%r,%r,%r,%r\n" % (i, gene, lfc * 3, lfc, p, min(1, p * 3)))


sheet = ["file\texperiment\tcomparison\tids"]
for k in range(n):
    kind = FORMATS[k % len(FORMATS)]
    name = "t%03d_%s.%s%s" % (k, kind, "tsv" if kind == "limma_tsv" else "csv", ".gz" if k % 5 == 4 else "")
    write(os.path.join(out, name), kind, random.Random(k))
    sheet.append("%s\tBENCH_%03d\tA_vs_B\tprobe" % (name, k))
with open(os.path.join(out, "sheet.tsv"), "w") as f:
    f.write("\n".join(sheet) + "\n")
