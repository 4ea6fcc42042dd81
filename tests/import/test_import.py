"""Tests of concord-import on a tiny hand-made data set (fixture/): the golden trees for
both statistics, with and without detection calls and platform annotation, from plain
matrices, GEO series matrices and a GEO family SOFT file; the Welch statistics, group
means, counts and flags recomputed here; the tools reading the tree; and bad input.

    test_import.py IMPORTER [CONCORD TABULATE CHECK]

Exits with status 77 (skipped) when R or its limma package is missing.
"""
import gzip
import math
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest
import zlib

import harness

HERE = os.path.dirname(os.path.abspath(__file__))
FIXTURE = os.path.join(HERE, "fixture")
GOLDEN = os.path.join(HERE, "golden")
IMPORTER = CONCORD = TABULATE = CHECK = None

LIMMA_ARGS = ["--norm", "given"]
WELCH_ARGS = ["--statistic", "welch"]
ANNOTATION_ARGS = ["--annotation", "P1=p1_platform.tsv", "--annotation", "P2=p2_platform.tsv"]
GPL = {"P1": "GPL1", "P2": "GPL2"}


def read_table(path):
    """Rows of a tab-separated file; lines end at "\n" alone."""
    with open(path, "rb") as f:
        return [line.split("\t") for line in f.read().decode("latin-1").split("\n")[:-1]]


def files_under(root):
    found = {}
    for folder, _, names in os.walk(root):
        for name in names:
            path = os.path.join(folder, name)
            with open(path, "rb") as f:
                found[os.path.relpath(path, root)] = f.read()
    return found


class Workspace(unittest.TestCase):
    """Each test works on a fresh copy of the fixture."""

    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="import-test-")
        shutil.copytree(FIXTURE, self.dir, dirs_exist_ok=True)

    def tearDown(self):
        shutil.rmtree(self.dir)

    def path(self, name):
        return os.path.join(self.dir, name)

    def run_import(self, *args, out="out", inputs=("p1.tsv", "p2.tsv")):
        return subprocess.run([IMPORTER, *args, "--sheet", "sheet.tsv", "--comparisons", "comparisons.tsv",
                               "-o", out, *inputs], cwd=self.dir, capture_output=True, text=True)

    def read(self, name):
        with open(self.path(name), newline="") as f:
            return f.read()

    def write(self, name, text):
        with open(self.path(name), "w", newline="") as f:
            f.write(text)

    def samples_by_platform(self):
        sheet = read_table(self.path("sheet.tsv"))[1:]
        return {p: [row[0] for row in sheet if row[1].startswith(p + "_")] for p in GPL}

    def write_series_matrices(self):
        """One GEO series matrix per platform, cells quoted as GEO writes them."""
        names = []
        for platform, samples in self.samples_by_platform().items():
            matrix = read_table(self.path(platform.lower() + ".tsv"))
            q = lambda cells: "\t".join('"%s"' % c for c in cells)
            lines = ['!Series_title\t"tiny"', "!Sample_title\t" + q(samples),
                     "!Sample_geo_accession\t" + q(samples),
                     "!Sample_platform_id\t" + q([GPL[platform]] * len(samples)),
                     "!series_matrix_table_begin", q(["ID_REF"] + matrix[0][1:])]
            lines += ['"%s"\t' % row[0] + "\t".join(row[1:]) for row in matrix[1:]]
            lines.append("!series_matrix_table_end")
            names.append(platform + "_series_matrix.txt")
            self.write(names[-1], "\n".join(lines) + "\n")
        return names

    def write_family_soft(self):
        """A gzipped GEO family SOFT file: both platform tables, and one table per sample
        with its values and detection calls."""
        calls = read_table(self.path("calls.tsv"))
        call_of = {(row[0], s): c for row in calls[1:] for s, c in zip(calls[0][1:], row[1:])}
        lines = ["^DATABASE = GeoMiame", "!Database_name = Gene Expression Omnibus (GEO)",
                 "^SERIES = GSE0", "!Series_title = tiny"]
        for platform, gpl in GPL.items():
            with open(self.path(platform.lower() + "_platform.tsv"), newline="", encoding="latin-1") as f:
                table = f.read().rstrip("\n")
            lines += ["^PLATFORM = " + gpl, "!Platform_title = " + platform, "#ID = probe set",
                      "!platform_table_begin", table, "!platform_table_end"]
        for platform, samples in self.samples_by_platform().items():
            matrix = read_table(self.path(platform.lower() + ".tsv"))
            for j, sample in enumerate(samples):
                column = matrix[0].index(sample)
                lines += ["^SAMPLE = " + sample, "!Sample_title = sample " + sample,
                          "!Sample_platform_id = " + GPL[platform], "#ID_REF = ", "#VALUE = MAS5",
                          "!sample_table_begin", "ID_REF\tVALUE\tABS_CALL"]
                lines += ["%s\t%s\t%s" % (row[0], row[column], call_of.get((row[0], sample), ""))
                          for row in matrix[1:]]
                lines.append("!sample_table_end")
        with gzip.open(self.path("GSE0_family.soft.gz"), "wt", newline="", encoding="latin-1") as f:
            f.write("\n".join(lines) + "\n")
        return "GSE0_family.soft.gz"


class GoldenTrees(Workspace):
    def test_each_input_form_gives_its_golden_tree(self):
        cases = [
            ("limma, plain matrices", "limma", LIMMA_ARGS, None),
            ("limma, series matrices", "limma", LIMMA_ARGS, self.write_series_matrices),
            ("welch, calls and annotation", "welch_calls_annotation",
             WELCH_ARGS + ["--calls", "calls.tsv"] + ANNOTATION_ARGS, None),
            # The SOFT file carries the calls and the platform tables itself.
            ("welch, family SOFT", "welch_calls_annotation", WELCH_ARGS, self.write_family_soft),
        ]
        for name, golden, args, make_inputs in cases:
            with self.subTest(name):
                out = "out-" + golden + ("-" + make_inputs.__name__ if make_inputs else "")
                inputs = make_inputs() if make_inputs else ["p1.tsv", "p2.tsv"]
                if isinstance(inputs, str):
                    inputs = [inputs]
                result = self.run_import(*args, out=out, inputs=inputs)
                self.assertEqual(result.returncode, 0, result.stderr)
                got = files_under(self.path(out))
                expected = files_under(os.path.join(GOLDEN, golden))
                self.assertEqual(sorted(got), sorted(expected))
                for name_, content in expected.items():
                    self.assertEqual(got[name_].decode("latin-1"), content.decode("latin-1"), name_)

    def test_comparisons_without_samples_in_an_experiment_are_left_out_there(self):
        result = self.run_import(*LIMMA_ARGS)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertFalse(os.path.exists(self.path("out/tree/P2_siteA/given/F_vs_M")))
        self.assertIn("experiment P2_siteA: 1 comparison(s)", result.stderr)


def mean(xs):
    return sum(xs) / len(xs)


def variance(xs):
    m = mean(xs)
    return sum((x - m) ** 2 for x in xs) / (len(xs) - 1)


class IndependentValues(unittest.TestCase):
    """The golden Welch tree's 'given' files against statistics computed here from the fixture."""

    def setUp(self):
        from scipy import stats
        self.t_sf = stats.t.sf
        sheet = read_table(os.path.join(FIXTURE, "sheet.tsv"))
        self.sheet = {row[0]: dict(zip(sheet[0][1:], row[1:])) for row in sheet[1:]}
        self.values = {}
        for name in ("p1.tsv", "p2.tsv"):
            table = read_table(os.path.join(FIXTURE, name))
            for row in table[1:]:
                for sample, cell in zip(table[0][1:], row[1:]):
                    self.values[row[0], sample] = float(cell) if cell not in ("", "NA", "null") else None
        calls = read_table(os.path.join(FIXTURE, "calls.tsv"))
        self.absent = {(row[0], s) for row in calls[1:] for s, c in zip(calls[0][1:], row[1:]) if c.upper() == "A"}

    def assertClose(self, text, expected, what):
        if expected is None:
            self.assertEqual(text, "NA", what)
        else:
            self.assertTrue(math.isclose(float(text), expected, rel_tol=1e-5, abs_tol=1e-12),
                            "%s: %s, expected %r" % (what, text, expected))

    def welch(self, g1, g2):
        if len(g1) < 2 or len(g2) < 2:
            return None, None
        se2 = variance(g1) / len(g1) + variance(g2) / len(g2)
        if se2 == 0:
            return None, None
        t = (mean(g1) - mean(g2)) / math.sqrt(se2)
        df = se2 ** 2 / ((variance(g1) / len(g1)) ** 2 / (len(g1) - 1) + (variance(g2) / len(g2)) ** 2 / (len(g2) - 1))
        return t, 2 * self.t_sf(abs(t), df)

    def test_welch_means_counts_flags_and_adjusted_p(self):
        files = [("P1_siteA", "cell", "T", "B"), ("P1_siteB", "cell", "T", "B"),
                 ("P1_siteA", "sex", "F", "M"), ("P2_siteA", "cell", "T", "B")]
        for exp, grouping, first, second in files:
            with self.subTest(exp=exp, pair=first + "_vs_" + second):
                path = os.path.join(GOLDEN, "welch_calls_annotation/tree", exp, "given", first + "_vs_" + second)
                rows = read_table(path)[1:]
                members = lambda g: [s for s, r in self.sheet.items() if r["experiment"] == exp and r[grouping] == g]
                s1, s2 = members(first), members(second)
                ps = []
                for row in rows:
                    probe = row[1]
                    g1 = [self.values[probe, s] for s in s1 if self.values[probe, s] is not None]
                    g2 = [self.values[probe, s] for s in s2 if self.values[probe, s] is not None]
                    t, p = self.welch(g1, g2)
                    self.assertClose(row[10], t, probe + " t")
                    self.assertClose(row[9], p, probe + " p")
                    self.assertClose(row[12], mean(g1 + g2), probe + " mean intensity")
                    self.assertClose(row[15], mean(g1), probe + " mean 1")
                    self.assertClose(row[16], mean(g2), probe + " mean 2")
                    self.assertEqual(row[17:19], [str(len(g1)), str(len(g2))], probe)
                    flags = [str(sum((probe, s) in self.absent for s in group)) for group in (s1, s2)]
                    self.assertEqual(row[13:15], flags, probe)
                    ps.append(p)
                # Rows are ranked by p-value, probes without one last.
                known = [p for p in ps if p is not None]
                self.assertEqual(known, sorted(known))
                self.assertEqual(ps[len(known):], [None] * (len(ps) - len(known)))
                # Benjamini-Hochberg over the probes that have a p-value.
                n = len(known)
                adjusted = [min(1, min(known[j] * n / (j + 1) for j in range(i, n))) for i in range(n)]
                for row, a in zip(rows, adjusted):
                    self.assertClose(row[11], a, row[1] + " adjusted p")

    def test_flag_below_counts_values_under_their_arrays_quantile_as_absent(self):
        def quantile(xs, q):  # R's default (type 7)
            xs = sorted(xs)
            h = (len(xs) - 1) * q
            return xs[int(h)] + (h - int(h)) * (xs[min(int(h) + 1, len(xs) - 1)] - xs[int(h)])
        p1 = read_table(os.path.join(FIXTURE, "p1.tsv"))
        work = tempfile.mkdtemp(prefix="import-test-")
        self.addCleanup(shutil.rmtree, work)
        for q, calls in [(0.25, False), (0.5, True), (0, False)]:
            with self.subTest(q=q, calls=calls):
                out = os.path.join(work, "out-%s-%s" % (q, calls))
                args = [IMPORTER, "--norm", "given", "--flag-below", str(q), "--sheet", "sheet.tsv",
                        "--comparisons", "comparisons.tsv", "-o", out, "p1.tsv", "p2.tsv"]
                result = subprocess.run(args + (["--calls", "calls.tsv"] if calls else []), cwd=FIXTURE,
                                        capture_output=True, text=True)
                self.assertEqual(result.returncode, 0, result.stderr)
                cut = {s: quantile([self.values[r[0], s] for r in p1[1:] if self.values[r[0], s] is not None], q)
                       for s in p1[0][1:]}
                low = lambda probe, s: self.values[probe, s] is not None and self.values[probe, s] < cut[s]
                absent = lambda probe, s: low(probe, s) or (calls and (probe, s) in self.absent)
                for row in read_table(os.path.join(out, "tree/P1_siteA/given/T_vs_B"))[1:]:
                    expected = [str(sum(absent(row[1], s) for s in group)) for group in (["s1", "s2"], ["s3", "s4", "s5"])]
                    self.assertEqual(row[13:15], expected, row[1])
                if q == 0:  # nothing lies below an array's least value
                    self.assertEqual(files_under(out), files_under(os.path.join(GOLDEN, "limma")))
        bad = subprocess.run([IMPORTER, "--flag-below", "1.5", "--sheet", "s", "--comparisons", "c", "-o", "o", "x"],
                             capture_output=True, text=True)
        self.assertEqual(bad.stderr, 'concord-import: --flag-below takes a quantile between 0 and 1, not "1.5"\n')

    def test_spot_ids_follow_the_platform_table_in_every_experiment(self):
        annotation = [row[0] for row in read_table(os.path.join(FIXTURE, "p1_platform.tsv"))[1:]]
        for golden, order in [("welch_calls_annotation", annotation + ["a5"]),
                              ("limma", [row[0] for row in read_table(os.path.join(FIXTURE, "p1.tsv"))[1:]])]:
            for exp in ("P1_siteA", "P1_siteB"):
                rows = read_table(os.path.join(GOLDEN, golden, "tree", exp, "given", "T_vs_B"))[1:]
                with self.subTest(golden=golden, exp=exp):
                    self.assertEqual({r[1]: int(r[8]) for r in rows},
                                     {probe: order.index(probe) + 1 for probe in (r[1] for r in rows)})

    def test_limma_keeps_means_counts_and_direction(self):
        rows = read_table(os.path.join(GOLDEN, "limma/tree/P1_siteA/given/T_vs_B"))[1:]
        s1, s2 = ["s1", "s2"], ["s3", "s4", "s5"]
        for row in rows:
            g1 = [self.values[row[1], s] for s in s1 if self.values[row[1], s] is not None]
            g2 = [self.values[row[1], s] for s in s2 if self.values[row[1], s] is not None]
            self.assertClose(row[15], mean(g1), row[1])
            self.assertClose(row[16], mean(g2), row[1])
            self.assertEqual(row[13:15], ["0", "0"])  # no calls given
            self.assertEqual(float(row[10]) > 0, mean(g1) > mean(g2), row[1])


@unittest.skipUnless(len(sys.argv) > 4, "concord, tabulate and concord-check not given")
class ToolsReadTheTree(unittest.TestCase):
    def test_the_tools_read_the_imported_tree_and_the_checker_finds_no_error(self):
        tree = os.path.join(GOLDEN, "welch_calls_annotation")
        runs = [[CONCORD, "-compare_sites", tree + "/tree", "3"],
                [CONCORD, "-compare_platforms_with_refseq_mapping", tree + "/refseq_mapping.tsv", tree + "/tree", "2"],
                [TABULATE, tree + "/refseq_mapping.tsv", tree + "/tree"],
                [CHECK, tree + "/tree", tree + "/refseq_mapping.tsv"],
                [CHECK, os.path.join(GOLDEN, "limma/tree")]]
        for args in runs:
            with self.subTest(args=args[1]):
                result = subprocess.run(args, capture_output=True, text=True)
                self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
                self.assertGreater(len(result.stdout.splitlines()), 1, result.stdout)


class BadInput(Workspace):
    def test_each_fault_is_named_with_file_and_line_and_leaves_no_tree(self):
        sheet, p1, calls = self.read("sheet.tsv"), self.read("p1.tsv"), self.read("calls.tsv")
        cases = [
            # (what, files to write or remove, extra arguments, inputs, expected message)
            ("missing expression file", {}, [], ["p1.tsv", "nope.tsv"], r'^"nope\.tsv": no such file$'),
            ("missing sheet", {"sheet.tsv": None}, [], None, r'^"sheet\.tsv": no such file$'),
            ("unknown sample", {"sheet.tsv": sheet.replace("s12\t", "s99\t")}, [], None,
             r'^"sheet\.tsv":13: sample "s99" is in no expression file$'),
            # P2_siteA is written last: files of the other experiments exist by then.
            ("group with one sample", {"sheet.tsv": sheet.replace("s11\tP2_siteA\tT", "s11\tP2_siteA\tX")}, [], None,
             r'^"sheet\.tsv":11: group "T" of T_vs_B has this one sample in experiment P2_siteA'),
            ("duplicate probe id", {"p1.tsv": p1 + "a2\t1\t1\t1\t1\t1\t1\t1\t1\t1\n"}, [], None,
             r'^"p1\.tsv":8: probe id "a2" repeats line 4$'),
            # The first fault by line, not by column.
            ("non-numeric value", {"p1.tsv": p1.replace("7.4", "7,4").replace("a6\t10.2", "a6\tx")}, [], None,
             r'^"p1\.tsv":3: "7,4" in column "s2" is not a number$'),
            # Texts the fast reader takes for no value or a number, refused as before.
            ("spreadsheet's no value", {"p1.tsv": p1.replace("7.4", "#N/A")}, [], None,
             r'^"p1\.tsv":3: "#N/A" in column "s2" is not a number$'),
            ("spreadsheet's division by zero", {"p1.tsv": p1.replace("7.4", "#DIV/0!")}, [], None,
             r'^"p1\.tsv":3: "#DIV/0!" in column "s2" is not a number$'),
            ("infinite value", {"p1.tsv": p1.replace("7.4", "-Inf")}, [], None,
             r'^"p1\.tsv":3: "-Inf" in column "s2" is not a number$'),
            ("short row", {"p1.tsv": p1.replace("\t6.8\n", "\n")}, [], None,
             r'^"p1\.tsv":3: 9 cells where the header line has 10$'),
            ("annotation row longer than its header",
             {"p1_platform.tsv": self.read("p1_platform.tsv").replace("NM_000001\n", "NM_000001\textra\n")},
             ANNOTATION_ARGS, None, r'^"p1_platform\.tsv":2: 8 cells where the header line has 7$'),
            ("bad detection call", {"calls.tsv": calls.replace("M", "X", 1)},
             ["--calls", "calls.tsv"], None, r'^"calls\.tsv":3: "X" in column "s7" is not a detection call'),
            ("experiment without platform", {"sheet.tsv": sheet.replace("P1_siteB", "P1-siteB")}, [], None,
             r'^"sheet\.tsv":7: experiment "P1-siteB" does not start with its platform'),
            ("group name with a slash", {"sheet.tsv": sheet.replace("\tF\n", "\tF/x\n", 1)}, [], None,
             r'^"sheet\.tsv":2: "F/x" cannot be a group name'),
            ("group name that would split wrongly", {"sheet.tsv": sheet.replace("s5\tP1_siteA\tB", "s5\tP1_siteA\tB_vs")},
             [], None, r'^"sheet\.tsv":6: group "B_vs" contains "_vs_" or ends in "_vs"$'),
            ("comparison not a pair", {"comparisons.tsv": "T_vs_B_vs_C\n"}, [], None,
             r'^"comparisons\.tsv":1: "T_vs_B_vs_C" is not "first_vs_second"'),
            ("unknown grouping", {"comparisons.tsv": "T_vs_B\nage\tF_vs_M\n"}, [], None,
             r'^"comparisons\.tsv":2: the sheet has no grouping "age"$'),
            ("sample in two files", {"p3.tsv": "probe\ts1\na3\t1\n"}, [], ["p1.tsv", "p2.tsv", "p3.tsv"],
             r'^"p3\.tsv": sample "s1" is also in "p1\.tsv"$'),
            ("unclosed SOFT table", {"bad.soft": "^SAMPLE = s1\n!sample_table_begin\nID_REF\tVALUE\na3\t1\n"}, [],
             ["bad.soft"], r'^"bad\.soft":2: no !sample_table_end closes this table$'),
        ]
        for what, files, args, inputs, message in cases:
            with self.subTest(what):
                self.tearDown()
                self.setUp()
                for name, text in files.items():  # None: the file is missing
                    if text is None:
                        os.remove(self.path(name))
                    else:
                        self.write(name, text)
                result = self.run_import(*args, inputs=inputs or ["p1.tsv", "p2.tsv"])
                self.assertEqual(result.returncode, 1, result.stderr)
                lines = result.stderr.splitlines()
                self.assertTrue(lines and lines[-1].startswith("concord-import: "), result.stderr)
                self.assertRegex(lines[-1][len("concord-import: "):], message)
                left = [n for n in os.listdir(self.dir) if n == "out" or n.startswith(".out.")]
                self.assertEqual(left, [])

    def test_export_slips_are_named(self):
        sheet, comparisons, p1 = self.read("sheet.tsv"), self.read("comparisons.tsv"), self.read("p1.tsv")
        lines = p1.split("\n")
        quote_all = lambda line: "\t".join('"%s"' % c for c in line.split("\t")) if line else line
        quote_values = lambda line: "\t".join([c if i == 0 else '"%s"' % c for i, c in enumerate(line.split("\t"))])
        cases = [
            # (what, files to write, the last line on stderr)
            ("header without the row names' column", {"p1.tsv": "\n".join([lines[0].split("\t", 1)[1]] + lines[1:])},
             r'^"p1\.tsv":1: the header line has one cell fewer than every row \(9 and 10\): the first column, '
             r'the row names, has no name'),
            ("quoted header and ids", {"p1.tsv": "\n".join(map(quote_all, lines))},
             r'^"p1\.tsv":1: cells are in double quotes \("\\"probe\\""\), as R\'s write\.table'),
            ("quoted values", {"p1.tsv": "\n".join([lines[0]] + [quote_values(l) for l in lines[1:] if l]) + "\n"},
             r'^"p1\.tsv":2: "\\"9\.1\\"" in column "s1" is not a number: the cells are in double quotes'),
            ("UTF-16 sheet", {"sheet.tsv": "\ufeff" + sheet, "encoding": "utf-16-le"},
             r'^"sheet\.tsv": UTF-16 text'),
        ]
        for what, files, message in cases:
            with self.subTest(what):
                self.tearDown()
                self.setUp()
                encoding = files.pop("encoding", "latin-1")
                for name, text in files.items():
                    with open(self.path(name), "w", newline="", encoding=encoding) as f:
                        f.write(text)
                result = self.run_import()
                self.assertEqual(result.returncode, 1, result.stderr)
                self.assertRegex(result.stderr.splitlines()[-1][len("concord-import: "):], message)
        # A UTF-8 byte-order mark is named and passed over: the tree is as without it.
        self.tearDown()
        self.setUp()
        with open(self.path("comparisons.tsv"), "w", newline="", encoding="utf-8-sig") as f:
            f.write(comparisons)
        with open(self.path("sheet.tsv"), "w", newline="", encoding="utf-8-sig") as f:
            f.write(sheet)
        result = self.run_import(*LIMMA_ARGS)
        self.assertEqual(result.returncode, 0, result.stderr)
        for name in ("comparisons.tsv", "sheet.tsv"):
            self.assertIn('concord-import: "%s": begins with a UTF-8 byte-order mark' % name, result.stderr)
        self.assertEqual(files_under(self.path("out")), files_under(os.path.join(GOLDEN, "limma")))

    def test_an_annotation_without_refseq_is_named_as_left_out_of_the_mapping(self):
        table = self.read("p2_platform.tsv").split("\n")
        self.write("p2_platform.tsv", "\n".join("\t".join(l.split("\t")[:-1]) for l in table))
        result = self.run_import(*WELCH_ARGS, *ANNOTATION_ARGS)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertRegex(result.stderr, r"concord-import: warning: platform P2: its annotation table in "
                                        r'"p2_platform\.tsv" has no RefSeq column .*left out of refseq_mapping\.tsv\n')
        self.assertEqual(read_table(self.path("out/refseq_mapping.tsv"))[0], ["RefSeq", "P1"])

    def test_paths_in_messages_are_quoted_and_stay_one_line(self):
        p1 = self.read("p1.tsv")
        cases = [
            # (file name as bytes, its quoted form, the file's text or None for a missing file)
            (b"new\nline.tsv", r'"new\nline.tsv"', None),
            (b"tab\tand \x1b.tsv", r'"tab\tand \ESC.tsv"', None),
            (b'q"uote\\.tsv', r'"q\"uote\\.tsv"', None),
            (b"caf\xe91\x0eH\x7f.tsv", r'"caf\233\&1\SO\&H\DEL.tsv"', None),
            (b"new\nline.tsv", r'"new\nline.tsv"', p1.replace("7.4", "x")),
        ]
        for name, form, text in cases:
            with self.subTest(name=name, exists=text is not None):
                path = os.path.join(os.fsencode(self.dir), name)
                if text is not None:
                    with open(path, "wb") as f:
                        f.write(text.encode("latin-1"))
                result = subprocess.run([IMPORTER, "--sheet", "sheet.tsv", "--comparisons", "comparisons.tsv",
                                         "-o", "out", name, b"p2.tsv"], cwd=self.dir, capture_output=True)
                self.assertEqual(result.returncode, 1)
                expected = form + (': no such file' if text is None else ':3: "x" in column "s2" is not a number')
                self.assertEqual(result.stderr.decode("latin-1").split("\n")[-2], "concord-import: " + expected)
                if text is not None:
                    os.remove(path)
        out = b"out\nput"
        os.mkdir(os.path.join(os.fsencode(self.dir), out))
        result = subprocess.run([IMPORTER, "--sheet", "sheet.tsv", "--comparisons", "comparisons.tsv", "-o", out,
                                 "p1.tsv"], cwd=self.dir, capture_output=True, text=True)
        self.assertEqual(result.stderr, 'concord-import: "out\\nput": exists already; remove it or name another output\n')

    def test_an_existing_output_is_left_alone(self):
        os.mkdir(self.path("out"))
        self.write("out/keep", "mine\n")
        result = self.run_import()
        self.assertEqual(result.returncode, 1)
        self.assertIn('"out": exists already', result.stderr)
        self.assertEqual(os.listdir(self.path("out")), ["keep"])


def gzip_bytes(data, flush_at=None):
    """A gzip file of `data`; with flush_at, the deflate stream is flushed there and the
    file cut right after, as if a transfer stopped: it inflates to data[:flush_at]."""
    z = zlib.compressobj(9, zlib.DEFLATED, 31)
    if flush_at is None:
        return z.compress(data) + z.flush()
    return z.compress(data[:flush_at]) + z.flush(zlib.Z_FULL_FLUSH)


class GzippedInput(Workspace):
    """Gzipped matrices, calls and annotation files are read whole or refused."""

    ARGS = WELCH_ARGS + ["--calls", "calls.tsv.gz", "--annotation", "P1=p1_platform.tsv.gz",
                         "--annotation", "P2=p2_platform.tsv"]

    def gzip(self, name, flush_at=None, cut=0, members=1):
        with open(self.path(name), "rb") as f:
            data = f.read()
        if members == 2:
            half = len(data) // 2
            packed = gzip_bytes(data[:half]) + gzip_bytes(data[half:])
        else:
            packed = gzip_bytes(data, flush_at)
        with open(self.path(name + ".gz"), "wb") as f:
            f.write(packed[:len(packed) - cut])

    def run_gzipped(self):
        return self.run_import(*self.ARGS, inputs=["p1.tsv.gz", "p2.tsv"])

    def test_whole_files_give_the_golden_tree_also_in_two_members(self):
        for members in (1, 2):
            with self.subTest(members=members):
                for name in ("p1.tsv", "calls.tsv", "p1_platform.tsv"):
                    self.gzip(name, members=members)
                shutil.rmtree(self.path("out"), ignore_errors=True)
                result = self.run_gzipped()
                self.assertEqual(result.returncode, 0, result.stderr)
                self.assertEqual(files_under(self.path("out")),
                                 files_under(os.path.join(GOLDEN, "welch_calls_annotation")))

    def test_the_check_holds_for_any_length_whole_or_cut(self):
        # Lengths about the CRC's word, chunk and 8 MiB read boundaries, as R sees them.
        lengths = [0, 1, 2, 511, 512, 513, 70001, 2 ** 23 + 1001]
        names = []
        for n in lengths:
            data = bytes((i * 7919 + i // 3) % 251 for i in range(n)) if n < 10 ** 5 else os.urandom(n)
            packed = gzip_bytes(data)
            for cut in (0, 18):
                names.append("%d-%d.gz" % (n, cut))
                with open(self.path(names[-1]), "wb") as f:
                    f.write(packed[:len(packed) - cut])
        modules = os.path.join(os.path.dirname(IMPORTER), "R")
        script = ('for (m in list.files(%r, "[.]R$", full.names = TRUE)) sys.source(m, envir = globalenv())\n'
                  'for (f in commandArgs(TRUE)) cat(f, tryCatch(sum(lengths(readBytes(f))), '
                  'importFailure = function(e) "refused"), "\\n")') % modules
        result = subprocess.run(["Rscript", "--vanilla", "-e", script, *names], cwd=self.dir,
                                capture_output=True, text=True)
        self.assertEqual(result.returncode, 0, result.stderr)
        expected = ["%d-0.gz %d" % (n, n) for n in lengths] + ["%d-18.gz refused" % n for n in lengths]
        self.assertEqual(sorted(l.strip() for l in result.stdout.splitlines()), sorted(expected))

    def test_a_cut_file_is_refused_and_leaves_nothing(self):
        for name in ("p1.tsv", "calls.tsv", "p1_platform.tsv"):
            text = self.read(name).encode("latin-1")
            row_end = text.index(b"\n", len(text) // 2) + 1
            for cut, how in [({"flush_at": row_end}, "at a row end"), ({"cut": 18}, "18 bytes before the end")]:
                with self.subTest(name=name, cut=how):
                    for other in ("p1.tsv", "calls.tsv", "p1_platform.tsv"):
                        self.gzip(other, **(cut if other == name else {}))
                    result = self.run_gzipped()
                    self.assertEqual(result.returncode, 1, result.stderr)
                    self.assertRegex(result.stderr.splitlines()[-1],
                                     r'^concord-import: "%s\.gz": truncated or damaged gzip data \(' % re.escape(name))
                    self.assertEqual([n for n in os.listdir(self.dir) if n == "out" or n.startswith(".out.")], [])


class PipedInput(Workspace):
    """Every kind of input read from a pipe, a FIFO or standard input, which can be read
    only once, gives the tree its file gives."""

    def test_each_kind_of_input_from_a_pipe_gives_the_golden_tree(self):
        self.gzip_text("p1.tsv")
        soft = self.write_family_soft()
        cases = [
            # (what, bash command: $1 is the importer, golden tree)
            ("process substitution for every input",
             '"$1" --statistic welch --calls <(cat calls.tsv) --annotation P1=<(cat p1_platform.tsv) '
             '--annotation P2=<(gzip -c p2_platform.tsv) --sheet <(cat sheet.tsv) --comparisons <(cat comparisons.tsv) '
             '-o out <(cat p1.tsv.gz) <(cat p2.tsv)', "welch_calls_annotation"),
            ("a FIFO and standard input",
             'mkfifo fifo && { cat p1.tsv >fifo & } && cat p2.tsv | "$1" --norm given --sheet sheet.tsv '
             '--comparisons comparisons.tsv -o out fifo /dev/stdin', "limma"),
            ("a gzipped SOFT file on standard input",
             'cat %s | "$1" --statistic welch --sheet sheet.tsv --comparisons comparisons.tsv -o out /dev/stdin' % soft,
             "welch_calls_annotation"),
        ]
        for what, command, golden in cases:
            with self.subTest(what):
                shutil.rmtree(self.path("out"), ignore_errors=True)
                result = subprocess.run(["bash", "-c", command, "bash", IMPORTER], cwd=self.dir,
                                        capture_output=True, text=True, timeout=120)
                self.assertEqual(result.returncode, 0, result.stderr)
                self.assertNotIn("Warning", result.stderr)
                self.assertEqual(files_under(self.path("out")), files_under(os.path.join(GOLDEN, golden)))

    def test_a_cut_gzip_stream_is_refused(self):
        self.gzip_text("p1.tsv")
        with open(self.path("p1.tsv.gz"), "rb") as f:
            packed = f.read()
        result = subprocess.run([IMPORTER, "--sheet", "sheet.tsv", "--comparisons", "comparisons.tsv", "-o", "out",
                                 "/dev/stdin", "p2.tsv"], cwd=self.dir, input=packed[:-10], capture_output=True)
        self.assertEqual(result.returncode, 1)
        self.assertRegex(result.stderr.decode(), r'^concord-import: "/dev/stdin": truncated or damaged gzip data \(')
        self.assertEqual([n for n in os.listdir(self.dir) if n == "out" or n.startswith(".out.")], [])

    def gzip_text(self, name):
        with open(self.path(name), "rb") as f, open(self.path(name + ".gz"), "wb") as g:
            g.write(gzip_bytes(f.read()))


class Interrupted(Workspace):
    """A run stopped by a signal leaves neither the output nor its hidden staging directory."""

    def test_sigint_and_sigterm_leave_nothing(self):
        # A matrix large enough that the run is still going when the signal comes.
        header = self.read("p1.tsv").split("\n")[0]
        samples = len(header.split("\t")) - 1
        rows = ["p%d\t" % i + "\t".join("%.3f" % (5 + ((i * 31 + j * 17) % 97) / 10) for j in range(samples))
                for i in range(60000)]
        self.write("p1.tsv", header + "\n" + "\n".join(rows) + "\n")
        for sig, status in [(signal.SIGINT, 130), (signal.SIGTERM, -signal.SIGTERM), (signal.SIGKILL, -signal.SIGKILL)]:
            with self.subTest(signal=sig.name):
                run = subprocess.Popen([IMPORTER, "--norm", "given,quantile", "--sheet", "sheet.tsv",
                                        "--comparisons", "comparisons.tsv", "-o", "out", "p1.tsv", "p2.tsv"],
                                       cwd=self.dir, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
                while run.poll() is None and not any(n.startswith(".out.partial-") for n in os.listdir(self.dir)):
                    time.sleep(0.01)
                self.assertIsNone(run.poll(), "the run ended before it could be interrupted")
                run.send_signal(sig)
                _, err = run.communicate()
                self.assertEqual(run.returncode, status, err)
                # The guard removes the directory as the killed process's pipe closes.
                deadline = time.time() + 10
                while time.time() < deadline and os.listdir(self.dir) != sorted(os.listdir(FIXTURE)):
                    time.sleep(0.05)
                self.assertEqual(sorted(os.listdir(self.dir)), sorted(os.listdir(FIXTURE)))


if __name__ == "__main__":
    IMPORTER, CONCORD, TABULATE, CHECK = harness.tools(sys.argv)
    harness.skip_unless_r_has(["limma"], "r-base-core r-bioc-limma")
    unittest.main(argv=[sys.argv[0]], verbosity=2)
