"""Tests of concord-import --counts on a small simulated count matrix: the statistics
against an independent run of the same steps (counts_reference.R), the known changed genes
on top, a sample and a gene without reads, a group of two samples; the same tree from a
gzipped matrix of Entrez ids and from featureCounts' output of Ensembl ids; the RefSeq of
well-known genes against the annotation package; bad counts.

    test_counts.py IMPORTER [CONCORD TABULATE CHECK]

Exits with status 77 (skipped) when R, limma, edgeR or org.Hs.eg.db is missing.
"""
import gzip
import math
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

import numpy

import harness

HERE = os.path.dirname(os.path.abspath(__file__))
REFERENCE = os.path.join(HERE, "counts_reference.R")
IMPORTER = CONCORD = TABULATE = CHECK = None

# Real genes (symbol, Entrez id, Ensembl id), then made-up ones that no database knows.
REAL = [("TP53", "7157", "ENSG00000141510"), ("GAPDH", "2597", "ENSG00000111640"),
        ("ACTB", "60", "ENSG00000075624"), ("MYC", "4609", "ENSG00000136997"),
        ("EGFR", "1956", "ENSG00000146648")]
GENES = [g[0] for g in REAL] + ["g%03d" % i for i in range(195)]
UP = ["g%03d" % i for i in range(10)]       # six times higher in T
DOWN = ["g%03d" % i for i in range(10, 20)]  # six times higher in N
SILENT = "g194"                              # no read in any sample
EMPTY = "A_T5"                               # a sample without any read
GROUPS = {"RS_siteA": {"T": ["A_T1", "A_T2", "A_T3", "A_T4", EMPTY], "N": ["A_N1", "A_N2", "A_N3"]},
          "RS_siteB": {"T": ["B_T1", "B_T2"], "N": ["B_N1", "B_N2"]}}  # groups of two
SAMPLES = [s for groups in GROUPS.values() for members in groups.values() for s in members]
METHODS = {"tmm": "TMM", "upperquartile": "upperquartile", "none": "none"}


def simulate():
    """Negative binomial counts (dispersion 0.1) around log-normal gene means."""
    rng = numpy.random.default_rng(19)
    mean = numpy.exp(rng.normal(numpy.log(300), 1.5, len(GENES)))
    counts = {}
    for s in SAMPLES:
        mu = mean * numpy.exp(rng.normal(0, 0.2))
        tumour = "_T" in s
        mu = numpy.array([m * (6 if (g in UP and tumour) or (g in DOWN and not tumour) else 1)
                          for g, m in zip(GENES, mu)])
        size = 10.0
        counts[s] = rng.negative_binomial(size, size / (size + mu))
    counts[EMPTY][:] = 0
    for s in SAMPLES:
        counts[s][GENES.index(SILENT)] = 0
    return counts


def read_table(path):
    opener = gzip.open if path.endswith(".gz") else open
    with opener(path, "rt", newline="") as f:
        return [line.split("\t") for line in f.read().split("\n")[:-1]]


def files_under(root):
    found = {}
    for folder, _, names in os.walk(root):
        for name in names:
            path = os.path.join(folder, name)
            found[os.path.relpath(path, root)] = read_table(path)
    return found


class Counts(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.dir = tempfile.mkdtemp(prefix="import-counts-")
        cls.counts = simulate()
        cls.write("counts.tsv", ["gene\t" + "\t".join(SAMPLES)] +
                  ["\t".join([g] + [str(cls.counts[s][i]) for s in SAMPLES]) for i, g in enumerate(GENES)])
        sheet = ["sample\texperiment\ttissue"]
        sheet += ["%s\t%s\t%s" % (s, exp, tissue) for exp, groups in GROUPS.items()
                  for tissue, members in groups.items() for s in members]
        cls.write("sheet.tsv", sheet)
        cls.write("comparisons.tsv", ["T_vs_N"])
        cls.main = cls.run_import("--gene-ids", "symbol", "--norm", "tmm,upperquartile,none", out="main")
        # The reference, on each experiment's samples that hold reads.
        jobs = []
        for exp, groups in GROUPS.items():
            for method, name in METHODS.items():
                jobs += [",".join(s for s in groups["T"] if s != EMPTY), ",".join(groups["N"]), name,
                         cls.path("ref-%s-%s.tsv" % (exp, method))]
        subprocess.run(["Rscript", "--vanilla", REFERENCE, cls.path("counts.tsv"), *jobs], check=True)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.dir)

    @classmethod
    def path(cls, name):
        return os.path.join(cls.dir, name)

    @classmethod
    def write(cls, name, lines):
        opener = gzip.open if name.endswith(".gz") else open
        with opener(cls.path(name), "wt", newline="") as f:
            f.write("\n".join(lines) + "\n")

    @classmethod
    def run_import(cls, *args, out, inputs=("counts.tsv",), sheet="sheet.tsv", stdin=None):
        """stdin: a file whose bytes reach the importer's standard input through a pipe."""
        piped = None
        if stdin:
            with open(cls.path(stdin), "rb") as f:
                piped = f.read()
        return subprocess.run([IMPORTER, "--counts", *args, "--sheet", sheet, "--comparisons", "comparisons.tsv",
                               "-o", out, *inputs], cwd=cls.dir, input=piped, capture_output=True,
                              text=stdin is None, timeout=600)

    def assertClose(self, text, expected, what):
        self.assertTrue(math.isclose(float(text), expected, rel_tol=2e-5, abs_tol=1e-12),
                        "%s: %s, expected %r" % (what, text, expected))

    def test_one_progress_line_per_comparison(self):
        progress = [l for l in self.main.stderr.splitlines() if " done, " in l]
        expected = ["experiment %s, T_vs_N, %s: %d of 6 done, " % (exp, method, 3 * i + j + 1)
                    for i, exp in enumerate(GROUPS) for j, method in enumerate(METHODS)]
        self.assertEqual(len(progress), len(expected), self.main.stderr)
        for line, start in zip(progress, expected):
            self.assertRegex(line, r"^concord-import: %s\d+:\d\d elapsed$" % re.escape(start))

    def assertAgrees(self, result, reference):
        """The rows of a result file, whose statistics are checked against the reference's."""
        rows = read_table(self.path(result))[1:]
        reference = {r[0]: [float(x) for x in r[1:]] for r in read_table(self.path(reference))[1:]}
        # The same genes kept, and never the one without reads.
        self.assertEqual(sorted(r[1] for r in rows), sorted(reference))
        self.assertNotIn(SILENT, reference)
        for r in rows:
            t, p, adj, avg, m1, m2 = reference[r[1]]
            for column, value, what in [(10, t, "t"), (9, p, "p"), (11, adj, "adjusted p"),
                                        (12, avg, "average"), (15, m1, "mean T"), (16, m2, "mean N")]:
                self.assertClose(r[column], value, "%s %s" % (r[1], what))
        return rows

    def test_estimated_counts_are_taken_with_one_note_and_agree_with_the_reference(self):
        # Fractional counts as a transcript-level quantifier writes them; zeros stay zeros.
        plain = read_table(self.path("counts.tsv"))
        self.write("estimated.tsv", ["\t".join(plain[0])] +
                   ["\t".join([r[0]] + ["%.3f" % (int(c) * 0.731) for c in r[1:]]) for r in plain[1:]])
        fractional = sum(int(c) % 1000 != 0 for r in plain[1:] for c in r[1:])
        t_samples, n_samples = [s for s in GROUPS["RS_siteA"]["T"] if s != EMPTY], GROUPS["RS_siteA"]["N"]
        subprocess.run(["Rscript", "--vanilla", REFERENCE, self.path("estimated.tsv"), ",".join(t_samples),
                        ",".join(n_samples), "TMM", self.path("ref-estimated.tsv")], check=True)
        result = self.run_import(out="estimated", inputs=["estimated.tsv"])
        self.assertEqual(result.returncode, 0, result.stderr)
        notes = [l for l in result.stderr.splitlines() if "estimated counts" in l]
        self.assertEqual(notes, ['concord-import: "estimated.tsv": %d counts are not whole numbers; taken as '
                                 'estimated counts (as transcript-level quantifiers give them)' % fractional])
        self.assertAgrees("estimated/tree/RS_siteA/tmm/T_vs_N", "ref-estimated.tsv")

    def test_statistics_agree_with_the_reference_and_the_changed_genes_come_first(self):
        self.assertEqual(self.main.returncode, 0, self.main.stderr)
        self.assertIn('sample "%s" has no reads (every count is 0); left out of its comparisons' % EMPTY,
                      self.main.stderr)
        for exp, groups in GROUPS.items():
            t_samples = [s for s in groups["T"] if s != EMPTY]
            for method in METHODS:
                with self.subTest(exp=exp, method=method):
                    rows = self.assertAgrees("main/tree/%s/%s/T_vs_N" % (exp, method), "ref-%s-%s.tsv" % (exp, method))
                    for r in rows:
                        i = GENES.index(r[1])
                        zeros = [str(sum(self.counts[s][i] == 0 for s in members))
                                 for members in (t_samples, groups["N"])]
                        self.assertEqual(r[13:15], zeros, r[1] + " flags: samples with no read")
                        self.assertEqual(r[17:19], [str(len(t_samples)), str(len(groups["N"]))], r[1])
                    ps = [float(r[9]) for r in rows]
                    self.assertEqual(ps, sorted(ps))
                    # The changed genes on top, up where T is higher.
                    top = {r[1]: float(r[10]) for r in rows[:len(UP + DOWN)]}
                    if exp == "RS_siteA":
                        self.assertEqual(sorted(top), sorted(UP + DOWN))
                    else:  # two against two: most of them
                        self.assertGreaterEqual(len(set(top) & set(UP + DOWN)), 15)
                    for gene, t in top.items():
                        if gene in UP + DOWN:
                            self.assertEqual(t > 0, gene in UP, gene)

    def test_entrez_ids_gzipped_and_featurecounts_ensembl_ids_give_the_same_tree(self):
        entrez = {symbol: e for symbol, e, _ in REAL}
        ensembl = {symbol: e + ".%d" % (k + 3) for k, (symbol, _, e) in enumerate(REAL)}  # versions dropped
        plain = read_table(self.path("counts.tsv"))
        self.write("entrez.tsv.gz", ["\t".join([entrez.get(r[0], r[0])] + r[1:]) for r in plain])
        header = "Geneid\tChr\tStart\tEnd\tStrand\tLength\t" + "\t".join("/data/run 1/%s.bam" % s for s in SAMPLES)
        self.write("featurecounts.txt.gz", ['# Program:featureCounts v2.0.3; Command:"featureCounts" "-a" "genes.gtf"',
                                            header] +
                   ["\t".join([ensembl.get(r[0], r[0]), "chr1;chr1", "100;300", "200;400", "+;+", "202"] + r[1:])
                    for r in plain[1:]])
        expected = {name: rows for name, rows in files_under(self.path("main")).items()
                    if name.startswith("refseq") or "/tmm/" in name}
        for kind, ids, matrix in [("entrez", entrez, "entrez.tsv.gz"), ("ensembl", ensembl, "featurecounts.txt.gz")]:
            for piped in (False, True):  # through a pipe, which is read once
                with self.subTest(kind, piped=piped):
                    out = "out-%s-%s" % (kind, piped)
                    result = self.run_import("--gene-ids", kind, out=out, inputs=["/dev/stdin" if piped else matrix],
                                             stdin=matrix if piped else None)
                    self.assertEqual(result.returncode, 0, result.stderr)
                    symbol_of = {v: k for k, v in ids.items()}
                    got = files_under(self.path(out))
                    for rows in got.values():
                        for r in rows[1:]:  # the gene id is the second cell of the mapping and of a result
                            r[1] = symbol_of.get(r[1], r[1])
                    self.assertEqual(got, expected)

    def test_well_known_genes_stand_for_their_lowest_numbered_nm_accession(self):
        symbols = [g[0] for g in REAL]
        script = ("suppressMessages(library(org.Hs.eg.db)); "
                  "x <- AnnotationDbi::select(org.Hs.eg.db, keys = c(%s), keytype = 'SYMBOL', columns = 'REFSEQ'); "
                  "write.table(x, stdout(), sep = '\\t', quote = FALSE, row.names = FALSE)"
                  % ", ".join("'%s'" % s for s in symbols))
        table = subprocess.run(["Rscript", "--vanilla", "-e", script], capture_output=True, text=True, check=True)
        accessions = {s: [] for s in symbols}
        for line in table.stdout.splitlines()[1:]:
            symbol, refseq = line.split("\t")
            if refseq.startswith("NM_"):
                accessions[symbol].append(refseq)
        expected = {min(acc, key=lambda a: int(a[3:])): s for s, acc in accessions.items()}
        self.assertEqual(expected["NM_000546"], "TP53")
        self.assertEqual(expected["NM_002046"], "GAPDH")
        self.assertEqual(expected["NM_001101"], "ACTB")
        mapping = read_table(self.path("main/refseq_mapping.tsv"))
        self.assertEqual(mapping[0], ["RefSeq", "RS"])
        # The real genes, and no made-up one.
        self.assertEqual({r[0]: r[1] for r in mapping[1:]}, expected)
        rows = {r[1]: r for r in read_table(self.path("main/tree/RS_siteA/tmm/T_vs_N"))[1:]}
        for symbol, entrez, _ in REAL:
            if symbol in rows:
                self.assertEqual([rows[symbol][2], rows[symbol][4]], [entrez, symbol])

    @unittest.skipUnless(len(sys.argv) > 4, "concord, tabulate and concord-check not given")
    def test_the_tools_read_the_tree(self):
        runs = [[CONCORD, "-compare_sites", self.path("main/tree"), "5"],
                [TABULATE, self.path("main/refseq_mapping.tsv"), self.path("main/tree")],
                [CHECK, self.path("main/tree"), self.path("main/refseq_mapping.tsv")]]
        for args in runs:
            with self.subTest(args[1]):
                result = subprocess.run(args, capture_output=True, text=True)
                self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
                self.assertGreater(len(result.stdout.splitlines()), 1, result.stdout)

    def test_bad_counts_are_named_with_file_and_line_and_leave_no_tree(self):
        plain = read_table(self.path("counts.tsv"))

        def with_cell(line, column, text):
            rows = [list(r) for r in plain]
            rows[line - 1][column] = text
            return ["\t".join(r) for r in rows]

        sheet = read_table(self.path("sheet.tsv"))
        cases = [
            # (what, matrix lines, sheet lines, extra arguments, expected message)
            ("negative count", with_cell(5, 3, "-2"), None, [],
             r'^"bad\.tsv":5: "-2" in column "A_T3" is not a count \(a number of reads, 0 or more\)$'),
            ("negative estimated count", with_cell(9, 1, "-0.5"), None, [],
             r'^"bad\.tsv":9: "-0\.5" in column "A_T1" is not a count'),
            ("infinite count", with_cell(6, 2, "Inf"), None, [], r'^"bad\.tsv":6: "Inf" in column "A_T2" is not a count'),
            ("NA count", with_cell(7, 2, "NA"), None, [], r'^"bad\.tsv":7: "NA" in column "A_T2" is not a count'),
            ("non-numeric cell", with_cell(3, 2, "x1"), None, [],
             r'^"bad\.tsv":3: "x1" in column "A_T2" is not a count'),
            ("missing cell", with_cell(4, 4, ""), None, [], r'^"bad\.tsv":4: "" in column "A_T4" is not a count'),
            ("sample missing", ["\t".join(r[:2] + r[3:]) for r in plain], None, [],
             r'^"sheet2\.tsv":3: sample "A_T2" is in no expression file$'),
            ("array option", ["\t".join(r) for r in plain], None, ["--statistic", "welch"],
             r"^--statistic is for arrays"),
            ("group left with one sample", ["\t".join(r) for r in plain],
             [s for s in sheet if s[0] not in ("A_T2", "A_T3", "A_T4")], [],
             r'^experiment RS_siteA, T_vs_N: group "T" keeps 1 sample\(s\) with reads; a test needs two$'),
        ]
        for what, matrix, sheet_rows, args, message in cases:
            with self.subTest(what):
                self.write("bad.tsv", matrix)
                self.write("sheet2.tsv", ["\t".join(r) for r in (sheet_rows or sheet)])
                result = self.run_import(*args, out="bad-out", inputs=["bad.tsv"], sheet="sheet2.tsv")
                self.assertEqual(result.returncode, 1, result.stderr)
                last = result.stderr.splitlines()[-1]
                self.assertTrue(last.startswith("concord-import: "), result.stderr)
                self.assertRegex(last[len("concord-import: "):], message)
                self.assertEqual([n for n in os.listdir(self.dir) if n.startswith(("bad-out", ".bad-out"))], [])


if __name__ == "__main__":
    IMPORTER, CONCORD, TABULATE, CHECK = harness.tools(sys.argv)
    harness.skip_unless_r_has(["limma", "edgeR", "org.Hs.eg.db"],
                              "r-base-core r-bioc-limma r-bioc-edger r-bioc-org.hs.eg.db")
    unittest.main(argv=[sys.argv[0]], verbosity=2)
