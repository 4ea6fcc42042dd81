"""Tests of concord-import --tables: result tables from their real writers (DESeq2, edgeR,
limma, Seurat; tables_writers.R) read field by field against the tables themselves; the
scanpy frame, an old Seurat table, a --columns table, and the same table as TSV, gzip and
Excel workbook giving the same tree; bad tables and sheets; --into and --norm
METHOD=FOLDER putting arrays and tables in one tree that concord pairs across platforms.

    test_tables.py IMPORTER [CONCORD TABULATE CHECK]

Exits with status 77 (skipped) when R, limma, edgeR, DESeq2 or readxl is missing.
"""
import csv
import glob
import gzip
import math
import signal
import os
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

import harness

HERE = os.path.dirname(os.path.abspath(__file__))
FIXTURE = os.path.join(HERE, "fixture")
WRITERS = os.path.join(HERE, "tables_writers.R")
IMPORTER = CONCORD = TABULATE = CHECK = None
SHEET_HEADER = "file\texperiment\tcomparison\tids\tnormalization\tn1\tn2\n"


def read_csv(path):
    with open(path, newline="") as f:
        rows = list(csv.reader(f, delimiter="\t" if path.endswith(".tsv") else ","))
    return rows[0], rows[1:]


def tree_rows(path):
    """Test result rows by gene id (column 2)."""
    with open(path, newline="") as f:
        lines = f.read().split("\n")[1:-1]
    return {cells[1]: cells for cells in (line.split("\t") for line in lines)}


def number(cell):
    return float("nan") if cell in ("NA", "") else float(cell)


def files_under(root):
    found = {}
    for folder, _, names in os.walk(root):
        for name in names:
            with open(os.path.join(folder, name), "rb") as f:
                found[os.path.relpath(os.path.join(folder, name), root)] = f.read()
    return found


class Workspace(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="import-tables-")

    def tearDown(self):
        shutil.rmtree(self.dir)

    def path(self, name):
        return os.path.join(self.dir, name)

    def write(self, name, text):
        with open(self.path(name), "w", newline="") as f:
            f.write(text)

    def run_tables(self, sheet_rows, tables, *args, out="out"):
        rows = [list(r) + [""] * (7 - len(r)) for r in sheet_rows]
        self.write("sheet.tsv", SHEET_HEADER + "".join("\t".join(r) + "\n" for r in rows))
        return subprocess.run([IMPORTER, "--tables", *args, "--sheet", "sheet.tsv", "-o", out, *tables],
                              cwd=self.dir, capture_output=True, text=True)


# Per format: the table, its experiment and how its columns become the written fields:
# (p column, fold change column and its scale to log2, statistic, average expression).
SIGNED_ROOT = "signed root"
NORMAL_DEVIATE = "normal deviate of p"
REAL = {
    "deseq2.csv": ("pvalue", "log2FoldChange", 1, "stat", ("baseMean", "log2")),
    "deseq2_nostat.csv": ("pvalue", "log2FoldChange", 1, NORMAL_DEVIATE, ("baseMean", "log2")),
    "edger_ql.csv": ("PValue", "logFC", 1, ("F", SIGNED_ROOT), ("logCPM", None)),
    "edger_lrt.csv": ("PValue", "logFC", 1, ("LR", SIGNED_ROOT), ("logCPM", None)),
    "edger_exact.csv": ("PValue", "logFC", 1, NORMAL_DEVIATE, ("logCPM", None)),
    "limma.csv": ("P.Value", "logFC", 1, "t", ("AveExpr", None)),
    "limma_id.tsv": ("P.Value", "logFC", 1, "t", ("AveExpr", None)),
    "seurat.csv": ("p_val", "avg_log2FC", 1, NORMAL_DEVIATE, None),
    "seurat_old.csv": ("p_val", "avg_logFC", 1 / math.log(2), NORMAL_DEVIATE, None),
    "scanpy.csv": ("pvals", "logfoldchanges", 1, "scores", None),
}


class RealWriters(unittest.TestCase):
    """Each table's rows become test results whose fields are the table's, as the man page says."""

    @classmethod
    def setUpClass(cls):
        cls.dir = tempfile.mkdtemp(prefix="import-writers-")
        subprocess.run(["Rscript", "--vanilla", WRITERS, cls.dir, "seurat"], check=True, capture_output=True)
        d = lambda name: os.path.join(cls.dir, name)
        # lfcShrink with apeglm or ashr leaves the statistic out.
        header, rows = read_csv(d("deseq2_shrunk.csv"))
        k = header.index("stat")
        with open(d("deseq2_nostat.csv"), "w", newline="") as f:
            csv.writer(f, quoting=csv.QUOTE_NONNUMERIC, lineterminator="\n").writerows(
                [[c for j, c in enumerate(r) if j != k] for r in [header] + rows])
        # Seurat before version 4: natural-log fold changes under avg_logFC.
        header, rows = read_csv(d("seurat.csv"))
        k = header.index("avg_log2FC")
        with open(d("seurat_old.csv"), "w", newline="") as f:
            w = csv.writer(f, lineterminator="\n")
            w.writerow(header[:k] + ["avg_logFC"] + header[k + 1:])
            w.writerows(r[:k] + [repr(float(r[k]) * math.log(2))] + r[k + 1:] for r in rows)
        # scanpy's sc.get.rank_genes_groups_df(...).to_csv(...): a numbered index first.
        with open(d("scanpy.csv"), "w", newline="") as f:
            f.write(",names,scores,logfoldchanges,pvals,pvals_adj\n")
            for i, r in enumerate(rows):
                p = float(r[1])
                f.write("%d,%s,%r,%r,%r,%r\n" % (i, r[0], -float(r[2]) * 3, float(r[2]), p, min(1.0, p * 9)))
        cls.sheet = [(name, ("SC" if name.startswith(("seurat", "scanpy")) else "RS") + "_site",
                      "T_vs_N", "probe", name.split(".")[0], "3", "3") for name in REAL]
        with open(d("sheet.tsv"), "w") as f:
            f.write(SHEET_HEADER + "".join("\t".join(r) + "\n" for r in cls.sheet))
        cls.result = subprocess.run([IMPORTER, "--tables", "--sheet", "sheet.tsv", "-o", "out", *REAL],
                                    cwd=cls.dir, capture_output=True, text=True)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.dir)

    def test_every_field_comes_from_its_column(self):
        self.assertEqual(self.result.returncode, 0, self.result.stderr)
        for name, exp, _, _, norm, _, _ in self.sheet:
            p_col, lfc_col, scale, stat, mean = REAL[name]
            with self.subTest(table=name):
                header, rows = read_csv(os.path.join(self.dir, name))
                ids = 1 if name == "scanpy.csv" else 0
                col = {h: j for j, h in enumerate(header)}
                tree = tree_rows(os.path.join(self.dir, "out/tree", exp, norm, "T_vs_N"))
                self.assertEqual(len(tree), len(rows))
                for r in rows:
                    got = tree[r[ids]]
                    p, lfc = number(r[col[p_col]]), number(r[col[lfc_col]]) * scale
                    self.assertEqual(got[9], "NA" if math.isnan(p) else "%.6g" % p)
                    m1, m2 = number(got[15]), number(got[16])
                    if math.isnan(lfc):
                        self.assertTrue(math.isnan(m1 - m2))
                        continue
                    self.assertAlmostEqual(m1 - m2, lfc, delta=1e-4 * max(1, abs(m1)))
                    avg = float("nan")
                    if mean:
                        avg = number(r[col[mean[0]]])
                        avg = math.log2(avg) if mean[1] == "log2" and avg > 0 else avg
                    if math.isnan(avg):
                        self.assertEqual(got[12], "NA")
                    else:
                        self.assertAlmostEqual(float(got[12]), avg, delta=1e-5 * max(1, abs(avg)))
                        self.assertAlmostEqual((m1 + m2) / 2, avg, delta=1e-4 * max(1, abs(avg)))
                    if stat == NORMAL_DEVIATE:
                        from scipy.stats import norm as normal
                        t = math.copysign(normal.isf(p / 2), lfc) if p > 0 else float("nan")
                    elif isinstance(stat, tuple):
                        t = math.copysign(math.sqrt(number(r[col[stat[0]]])), lfc)
                    else:
                        t = number(r[col[stat]])
                    if math.isnan(t) or math.isnan(p):
                        self.assertEqual(got[10], "NA")
                    else:
                        self.assertAlmostEqual(float(got[10]), t, delta=1e-5 * max(1, abs(t)))
                    self.assertEqual(got[13:15] + got[17:19], ["NA", "NA", "3", "3"])

    def test_spot_ids_agree_across_tables_and_the_tools_read_the_tree(self):
        self.assertEqual(self.result.returncode, 0, self.result.stderr)
        spots = {}
        for name, exp, _, _, norm, _, _ in self.sheet:
            for gene, cells in tree_rows(os.path.join(self.dir, "out/tree", exp, norm, "T_vs_N")).items():
                self.assertEqual(spots.setdefault((exp, gene), cells[8]), cells[8], gene)
        if CONCORD:
            result = subprocess.run([CONCORD, "-compare_normmethods", os.path.join(self.dir, "out/tree"), "20"],
                                    capture_output=True, text=True)
            self.assertEqual(result.returncode, 0, result.stderr)
            self.assertGreater(len(result.stdout.splitlines()), 20)


def guard_reads(group):
    """Whether the guard of an import's staging directory reads its pipe: a "cat" in the
    import's process group (the guard ignores the signals of a terminal from then on)."""
    for pid in filter(str.isdigit, os.listdir("/proc")):
        try:
            with open("/proc/%s/cmdline" % pid, "rb") as f:
                if f.read() == b"cat\0" and os.getpgid(int(pid)) == group:
                    return True
        except OSError:
            pass
    return False


def limma_table(rows):
    """A limma topTable as write.csv writes it; rows: (id, logFC, AveExpr, t, p)."""
    lines = ['"","logFC","AveExpr","t","P.Value","adj.P.Val","B"']
    lines += ['"%s",%s,%s,%s,%s,0.5,0' % r for r in rows]
    return "\n".join(lines) + "\n"


TABLE = limma_table([("g1", "2.5", "8", "6.1", "1e-05"), ("g2", "-1.5", "7", "-4", "0.001"),
                     ("g3", "0.2", "9", "0.5", "0.6")])


class SameTreeFromEveryForm(Workspace):
    def test_tsv_gzip_and_workbook_give_the_tree_of_the_csv(self):
        self.write("t.csv", TABLE)
        header, rows = read_csv(self.path("t.csv"))
        # R's write.table(sep = "\t"): quoted cells, the header one cell short.
        self.write("t.tsv", "\t".join('"%s"' % h for h in header[1:]) + "\n" +
                   "".join("\t".join(['"%s"' % r[0]] + r[1:]) + "\n" for r in rows))
        with gzip.open(self.path("t.csv.gz"), "wt") as f:
            f.write(TABLE.replace("\n", "\r\n"))
        make_book = ("import csv, sys, openpyxl\n"
                     "wb = openpyxl.Workbook(); wb.active.title = 'notes'; ws = wb.create_sheet('DE')\n"
                     "ws.append([]); ws.append([])\n"
                     "for i, r in enumerate(csv.reader(open(sys.argv[1]))):\n"
                     "    ws.append([c if i == 0 or j == 0 else float(c) for j, c in enumerate(r)])\n"
                     "wb.save(sys.argv[2])\n")
        subprocess.run(["/usr/bin/python3", "-c", make_book, self.path("t.csv"), self.path("t.xlsx")], check=True)
        forms = ["t.csv", "t.tsv", "t.csv.gz", "t.xlsx:DE"]
        # The workbook's table starts on its third row, on its second sheet.
        result = self.run_tables([(f, "P1_%d" % k, "T_vs_N", "probe") for k, f in enumerate(forms)], forms)
        self.assertEqual(result.returncode, 0, result.stderr)
        trees = [files_under(self.path("out/tree/P1_%d" % k)) for k in range(len(forms))]
        self.assertEqual(list(trees[0]), ["given/T_vs_N"])
        for form, tree in zip(forms[1:], trees[1:]):
            self.assertEqual(tree, trees[0], form)

    def test_columns_name_any_table(self):
        self.write("any.tsv", "gene\tdelta\tprob\tlevel\nx1\t1.0\t0.01\t5\nx2\t-2\t0.5\t6\n")
        result = self.run_tables([("any.tsv", "P1_a", "T_vs_N", "probe")], ["any.tsv"],
                                 "--columns", "id=gene,p=prob,lfc=delta,mean=level")
        self.assertEqual(result.returncode, 0, result.stderr)
        rows = tree_rows(self.path("out/tree/P1_a/given/T_vs_N"))
        self.assertEqual(rows["x1"][9:19], ["0.01", "2.57583", "0.02", "5", "NA", "NA", "5.5", "4.5", "NA", "NA"])
        self.assertEqual(rows["x2"][15:17], ["5", "7"])
        # Counts absent (no n1, n2): tabulate stops on them, so the run says so.
        self.assertIn("1 table(s) without both group sizes", result.stderr)


class BadTables(Workspace):
    def test_each_fault_is_one_line_with_file_and_line_and_leaves_no_tree(self):
        good = ("t.csv", "P1_a", "T_vs_N", "probe")
        subprocess.run(["/usr/bin/python3", "-c", "import openpyxl; openpyxl.Workbook().save('empty.xlsx')"],
                       cwd=self.dir, check=True)
        cases = [
            # (what, table text or None, sheet rows, tables, extra arguments, expected message)
            ("unknown columns", "gene,fold,p\nx,1,0.5\n", [good], ["t.csv"], [],
             r'^"t\.csv":1: not a table of a known format; its columns are "gene", "fold", "p"; the formats known are '
             r'DESeq2 \(baseMean, log2FoldChange, pvalue\);.* scanpy \(names, scores, logfoldchanges, pvals\)'),
            ("p above 1", limma_table([("g1", "1", "2", "3", "0.1"), ("g2", "1", "2", "3", "1.5")]), [good], ["t.csv"],
             [], r'^"t\.csv":3: p-value "1\.5" of "g2" is not between 0 and 1$'),
            ("p not a number", limma_table([("g1", "1", "2", "3", "x")]), [good], ["t.csv"], [],
             r'^"t\.csv":2: "x" in column "P\.Value" is not a number$'),
            ("repeated id", limma_table([("g1", "1", "2", "3", "0.1"), ("g1", "1", "2", "3", "0.2")]), [good],
             ["t.csv"], [], r'^"t\.csv":3: gene id "g1" repeats line 2$'),
            ("header only", limma_table([]), [good], ["t.csv"], [], r'^"t\.csv":1: the table has a header line and no row$'),
            ("empty file", "", [good], ["t.csv"], [], r'^"t\.csv": empty file$'),
            ("sheet names a table not given", TABLE, [good, ("u.csv", "P1_b", "T_vs_N", "probe")], ["t.csv"], [],
             r'^"sheet\.tsv":3: table "u\.csv" is not among the tables given$'),
            ("table given that the sheet does not name", TABLE, [good], ["t.csv", "empty.xlsx"], [],
             r'^"empty\.xlsx": the sheet "sheet\.tsv" names no such table$'),
            ("missing table", None, [("nope.csv", "P1_a", "T_vs_N", "probe")], ["nope.csv"], [],
             r'^"nope\.csv": no such file$'),
            ("empty workbook", None, [("empty.xlsx", "P1_a", "T_vs_N", "probe")], ["empty.xlsx"], [],
             r'^"empty\.xlsx": sheet "Sheet" is empty$'),
            ("wrong sheet name", None, [("empty.xlsx:DE", "P1_a", "T_vs_N", "probe")], ["empty.xlsx:DE"], [],
             r'^"empty\.xlsx:DE": the workbook has no sheet "DE"; its sheets are "Sheet"$'),
            ("unknown id kind", TABLE, [("t.csv", "P1_a", "T_vs_N", "gene")], ["t.csv"], [],
             r'^"sheet\.tsv":2: ids must be entrez, ensembl, symbol, refseq, probe, not "gene"$'),
            ("comparison not a pair", TABLE, [("t.csv", "P1_a", "T-N", "probe")], ["t.csv"], [],
             r'^"sheet\.tsv":2: "T-N" is not "first_vs_second" with two group names$'),
            ("same comparison twice", TABLE, [good, good], ["t.csv"], [],
             r'^"sheet\.tsv":3: experiment P1_a, normalization given has T_vs_N also on line 2$'),
            ("--columns names a missing column", TABLE, [good], ["t.csv"], ["--columns", "id=ID,p=P.Value,lfc=logFC"],
             r'^"t\.csv":1: no column "ID" that --columns names; the columns are "logFC", "AveExpr"'),
            ("an option of the other imports", TABLE, [good], ["t.csv"], ["--norm", "given"],
             r'^--norm is not for result tables \(--tables\)$'),
        ]
        for what, text, sheet, tables, args, message in cases:
            with self.subTest(what):
                if text is not None:
                    self.write("t.csv", text)
                result = self.run_tables(sheet, tables, *args)
                self.assertEqual(result.returncode, 1, result.stderr)
                self.assertEqual(len(result.stderr.splitlines()), 1, result.stderr)
                self.assertRegex(result.stderr.rstrip("\n"), "^concord-import: " + message[1:])
                self.assertFalse(any(n == "out" or n.startswith(".out.") for n in os.listdir(self.dir)))

    def test_any_number_of_workers_gives_the_tree_and_the_first_failure_of_one(self):
        bad_p = limma_table([("g1", "1", "2", "3", "0.1"), ("g2", "1", "2", "3", "1.5")])
        repeated = limma_table([("g1", "1", "2", "3", "0.1"), ("g1", "1", "2", "3", "0.2")])
        # Nine tables: two workers at two jobs and more (a worker takes at least four).
        names = ["%s.csv" % c for c in "abcdefghi"]
        sheet = [(n, "P1_%s" % n[0], "T_vs_N", "probe") for n in names]

        def run(jobs, texts):
            for name, text in zip(names, texts):
                self.write(name, text)
            shutil.rmtree(self.path("out"), ignore_errors=True)
            os.environ["CONCORD_JOBS"] = jobs
            try:
                result = self.run_tables(sheet, names)
            finally:
                del os.environ["CONCORD_JOBS"]
            return result, files_under(self.path("out")) if result.returncode == 0 else None

        good = [TABLE] * 9
        one = run("1", good)
        self.assertEqual(one[0].returncode, 0, one[0].stderr)
        # The second and the third tables are bad, each met by another worker: the second
        # is named, as by one job.
        failing = [TABLE, bad_p, repeated] + [TABLE] * 6
        for jobs in ["2", "8"]:
            with self.subTest(jobs=jobs):
                result, tree = run(jobs, good)
                self.assertEqual((result.returncode, result.stderr, tree), (0, one[0].stderr, one[1]))
                result, _ = run(jobs, failing)
                self.assertEqual((result.returncode, result.stderr),
                                 (1, 'concord-import: "b.csv":3: p-value "1.5" of "g2" is not between 0 and 1\n'))
                self.assertFalse(any(n == "out" or n.startswith(".out.") for n in os.listdir(self.dir)))
        result, _ = run("0", good)
        self.assertEqual((result.returncode, result.stderr),
                         (1, 'concord-import: CONCORD_JOBS must be a whole number from 1 to 1024, not "0"\n'))

    def test_a_signal_while_the_workers_run_leaves_nothing(self):
        rows = [("g%d" % i, "%.3f" % ((i % 97) / 10 - 4), "8", "1", "%.6g" % ((i % 997 + 1) / 1000))
                for i in range(40000)]
        self.write("t.csv", limma_table(rows))
        names = ["t%d.csv" % k for k in range(12)]
        for name in names:
            shutil.copy(self.path("t.csv"), self.path(name))
        self.write("sheet.tsv", SHEET_HEADER + "".join("%s\tP1_%d\tT_vs_N\tprobe\t\t\t\n" % (n, k)
                                                       for k, n in enumerate(names)))

        def ours():  # processes whose command line names this workspace: the workers
            found = []
            for pid in filter(str.isdigit, os.listdir("/proc")):
                try:
                    with open("/proc/%s/cmdline" % pid, "rb") as f:
                        if self.dir.encode() in f.read():
                            found.append(pid)
                except OSError:
                    pass
            return found

        # (signal, to the whole process group, exit status): Ctrl-C reaches the workers too;
        # SIGTERM ends the importer alone, and its workers find their folders gone.
        for sig, group, status in [(signal.SIGINT, True, 130), (signal.SIGTERM, False, -signal.SIGTERM)]:
            with self.subTest(signal=sig.name):
                run = subprocess.Popen([IMPORTER, "--tables", "--sheet", "sheet.tsv", "-o", "out", *names],
                                       cwd=self.dir, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True,
                                       env=dict(os.environ, CONCORD_JOBS="2"), start_new_session=True)
                # The workers have their task, and the guard of the staging directory reads its pipe.
                while run.poll() is None and not (glob.glob(self.path(".out.partial-*/Rtmp*/workers-*/task"))
                                                  and guard_reads(run.pid)):
                    time.sleep(0.01)
                self.assertIsNone(run.poll(), "the run ended before it could be stopped")
                os.killpg(run.pid, sig) if group else run.send_signal(sig)
                _, err = run.communicate()
                self.assertEqual(run.returncode, status, err)
                if status == 130:
                    self.assertEqual(err, "concord-import: interrupted\n")
                deadline = time.time() + 60
                while ours() and time.time() < deadline:
                    time.sleep(0.1)
                self.assertEqual(ours(), [])
                self.assertEqual(sorted(n for n in os.listdir(self.dir) if not n.endswith(".csv")), ["sheet.tsv"])

    def test_a_cut_gzip_table_is_refused(self):
        data = gzip.compress(TABLE.encode() * 50)
        with open(self.path("t.csv.gz"), "wb") as f:
            f.write(data[:-12])
        result = self.run_tables([("t.csv.gz", "P1_a", "T_vs_N", "probe")], ["t.csv.gz"])
        self.assertEqual(result.returncode, 1)
        self.assertRegex(result.stderr, r'^concord-import: "t\.csv\.gz": truncated or damaged gzip data')


class OneTree(Workspace):
    """Arrays first, then a table of RefSeq ids added with --into, both under "standard"."""

    def setUp(self):
        super().setUp()
        shutil.copytree(FIXTURE, self.dir, dirs_exist_ok=True)
        result = subprocess.run([IMPORTER, "--norm", "quantile=standard", "--annotation", "P1=p1_platform.tsv",
                                 "--annotation", "P2=p2_platform.tsv", "--sheet", "sheet.tsv", "--comparisons",
                                 "comparisons.tsv", "-o", "out", "p1.tsv", "p2.tsv"],
                                cwd=self.dir, capture_output=True, text=True)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.before = files_under(self.path("out"))
        self.write("rs.csv", limma_table([("NM_000001.4", "2", "8", "5", "0.001"), ("NM_000003", "-1", "7", "-3", "0.01"),
                                          ("NM_999999", "0.5", "6", "1", "0.3")]))

    def add(self, exp, out="out"):
        self.write("tables.tsv", SHEET_HEADER + "rs.csv\t%s\tT_vs_B\trefseq\tstandard\t2\t2\n" % exp)
        return subprocess.run([IMPORTER, "--tables", "--sheet", "tables.tsv", "--into", out, "rs.csv"],
                              cwd=self.dir, capture_output=True, text=True)

    def test_into_adds_the_experiment_and_merges_the_mapping(self):
        self.assertEqual(sorted(os.listdir(self.path("out/tree/P1_siteA"))), ["standard"])
        result = self.add("RS_site1")
        self.assertEqual(result.returncode, 0, result.stderr)
        after = files_under(self.path("out"))
        for name, data in self.before.items():
            if name != "refseq_mapping.tsv":
                self.assertEqual(after[name], data, name)
        self.assertIn("tree/RS_site1/standard/T_vs_B", after)
        old = self.before["refseq_mapping.tsv"].decode().split("\n")[:-1]
        new = after["refseq_mapping.tsv"].decode().split("\n")[:-1]
        self.assertEqual(new[0], old[0] + "\tRS")
        self.assertEqual([line.rsplit("\t", 1)[0] for line in new[1:len(old)]], old[1:])
        self.assertIn("NM_000001\ta1\tb2\tNM_000001.4", new)  # the table's own id
        self.assertIn("NM_000003\ta3\tb1\tNM_000003", new)
        self.assertEqual(new[len(old):], ["NM_999999\t\t\tNM_999999"])  # a RefSeq of no array: a row of its own
        self.assertFalse([n for n in os.listdir(self.dir) if n.startswith(".out.")])
        if CONCORD:
            run = subprocess.run([CONCORD, "-compare_platforms_with_refseq_mapping", "out/refseq_mapping.tsv",
                                  "out/tree", "2"], cwd=self.dir, capture_output=True, text=True)
            self.assertEqual(run.returncode, 0, run.stderr)
            self.assertIn("RS_site1", run.stdout)

    def test_a_name_present_already_is_refused_and_the_tree_left_alone(self):
        for exp, message in [("P1_siteA", 'has experiment "P1_siteA" already'),
                             ("P2_other", 'has platform "P2" already')]:
            with self.subTest(exp):
                result = self.add(exp)
                self.assertEqual(result.returncode, 1)
                self.assertEqual(result.stderr.splitlines()[-1], 'concord-import: "out": %s%s' % (
                    message, "; an addition brings new platforms" if "platform" in message else ""))
                self.assertEqual(files_under(self.path("out")), self.before)
                self.assertFalse([n for n in os.listdir(self.dir) if n.startswith(".out.")])
        result = self.add("RS_x", out="nothing")
        self.assertEqual(result.stderr, 'concord-import: "nothing": not an import to add to (it has no tree folder)\n')


if __name__ == "__main__":
    IMPORTER, CONCORD, TABULATE, CHECK = harness.tools(sys.argv)
    harness.skip_unless_r_has(["limma", "edgeR", "DESeq2", "Seurat", "readxl"],
                              "r-bioc-limma r-bioc-edger r-bioc-deseq2 r-cran-seurat r-cran-readxl")
    unittest.main(argv=[sys.argv[0]], verbosity=2)
