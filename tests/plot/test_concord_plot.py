"""Tests of concord-plot: the curves it extracts from a report and the maps from
concord-map's table, its failures, and the PNG, SVG and PDF files it draws for the
report of the example tree and for a small synthetic map.

    test_concord_plot.py data   PYTHON SCRIPT
    test_concord_plot.py images PYTHON SCRIPT CONCORD TREE

"data" needs numpy but no matplotlib. Each mode exits with status 77 (skipped)
when the interpreter PYTHON lacks what it needs, and fails on anything else.
"""
import importlib
import io
import json
import math
import os
import pkgutil
import re
import struct
import subprocess
import sys
import tempfile
import unittest
import xml.etree.ElementTree as ElementTree
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
PYTHON = SCRIPT = CONCORD = TREE = None

HEADER = ("Experiment1\tNormalization1\tSamplePair1\tGeneSelection1\tExperiment2\tNormalization2\t"
          "SamplePair2\tGeneSelection2\t2L\tUU\tDD\tUU_DD\tUD_DU\tPOG\tPAG\n")
CHANCE_HEADER = HEADER[:HEADER.index("2L")] + "n\t" + HEADER[HEADER.index("2L"):-1] + \
    "\tU1\tD1\tU2\tD2\tExpectedPOG\tExpectedPAG\tPOGLow95\tPOGHigh95\n"


def fixture(name):
    with open(os.path.join(HERE, name), "rb") as f:
        return f.read()


def golden(name):
    with open(os.path.join(HERE, name), encoding="utf-8") as f:
        return json.load(f)


class Package:
    """The modules of the package that the script runs, seen as one: a name is read
    from, and set in, the module that defines it (such as reading.BLOCK)."""

    def __init__(self, modules):
        object.__setattr__(self, "modules", modules)

    def owner(self, name):
        for module in self.modules:
            value = vars(module).get(name)
            if value is not None and getattr(value, "__module__", module.__name__) == module.__name__:
                return module
        raise AttributeError(name)

    def __getattr__(self, name):
        return getattr(self.owner(name), name)

    def __setattr__(self, name, value):
        setattr(self.owner(name), name, value)


def load_script():
    """The package beside the script, for what its command line does not show."""
    sys.path.insert(0, os.path.dirname(os.path.abspath(SCRIPT)))
    sys.dont_write_bytecode = True
    import concord_plot
    return Package([importlib.import_module(f"concord_plot.{info.name}")
                    for info in pkgutil.iter_modules(concord_plot.__path__)])


def summary_form(table):
    """concord-chance's summary form of a full table: PValue, Fold and one more
    column after the same columns."""
    lines = table.decode().splitlines()
    lines[0] += "\tPValue\tFold\tNote"
    lines[1:] = [line + "\t1e-300\t2.5\tany" for line in lines[1:]]
    return ("\n".join(lines) + "\n").encode()


def plot(*args, stdin=b""):
    return subprocess.run([PYTHON, SCRIPT, *args], input=stdin, capture_output=True)


def drawn_selections(test, table, args, units):
    """The gene selections of each panel's curves or maps that --json gives."""
    result = plot("--json", *args, stdin=table)
    test.assertEqual(result.returncode, 0, result.stderr)
    return [[unit["selection"] for unit in panel[units]] for panel in json.loads(result.stdout)["panels"]]


def report(*pairings):
    """A report with one row, 2L = 2, for each pairing of eight texts."""
    rows = "".join("\t".join(p) + "\t2\t1\t0\t1\t0\t50.0\t0.0\n" for p in pairings)
    return (HEADER + rows).encode()


class ExtractedCurves(unittest.TestCase):
    def test_golden_curves_from_file_and_from_standard_input(self):
        path = os.path.join(HERE, "small_report.tsv")
        with open(os.path.join(HERE, "small_report.json"), encoding="utf-8") as f:
            expected = json.load(f)
        with open(path, "rb") as f:
            text = f.read()
        for args, stdin in [(["--json", path], b""), (["--json"], text), (["--json", "-"], text)]:
            with self.subTest(args=args):
                result = plot(*args, stdin=stdin)
                self.assertEqual(result.returncode, 0, result.stderr)
                self.assertEqual(json.loads(result.stdout), expected)

    def test_golden_curves_with_the_chance_baseline_from_both_table_forms(self):
        table = fixture("small_chance.tsv")
        expected = golden("small_chance.json")
        for form, stdin in [("full", table), ("summary", summary_form(table))]:
            with self.subTest(form=form):
                result = plot("--json", stdin=stdin)
                self.assertEqual(result.returncode, 0, result.stderr)
                self.assertEqual(json.loads(result.stdout), expected)

    def test_reading_in_blocks_gives_the_same_curves_wherever_the_blocks_end(self):
        # Blocks far smaller than a row cut rows and pairings at every place; a cell
        # the fast reader leaves to the plain one ("1_0" is 10 to Python) is read too.
        module = load_script()
        table = fixture("small_chance.tsv")
        odd = table.replace(b"\t20\t40\t", b"\t20\t4_0\t")
        expected = golden("small_chance.json")
        for block in (1, 7, 100, 1 << 22):
            for text in (table, odd, table.rstrip(b"\n")):
                with self.subTest(block=block, odd=text is odd):
                    module.BLOCK = block
                    data = module.figure_data(*module.parse_report(io.BytesIO(text), "t"))
                    self.assertEqual(json.loads(module.to_json(data)), expected)

    def test_chance_tables_it_cannot_plot_fail_with_the_place(self):
        row = "E_a\trma\tx_vs_y\tp\tE_b\trma\tx_vs_y\tp\t1\t2\t1\t0\t1\t0\t50.0\t0.0\t9\t9\t9\t9\t"
        numbers = "2L, POG, PAG, ExpectedPOG, ExpectedPAG, POGLow95 or POGHigh95 is not a number"
        finite = "2L must be positive and POG, PAG, ExpectedPOG, ExpectedPAG, POGLow95, POGHigh95 finite"
        cases = [
            (row + "1.0\t1.0\t0.0\n", "line 2: 23 fields, expected 24"),
            (row + "NA\t1.0\t0.0\t5.0\n", f"line 2: {numbers}"),
            # A column that is not drawn (U1) may hold anything.
            (row.replace("\t9\t9\t", "\tNA\t9\t") + "1.0\t1.0\t0.0\t5.0\n" + row + "1.0\t1.0\t0.0\t\n",
             f"line 3: {numbers}"),
            (row + "1.0\t1.0\t0.0\tinf\n", f"line 2: {finite}"),
            # Two cells of a column that a lenient reader takes for two numbers and none.
            (row + "1 2\t1.0\t0.0\t5.0\n" + row + " \t1.0\t0.0\t5.0\n", f"line 2: {numbers}"),
            (row + "1.2.3.4\t1.0\t0.0\t5.0\n" + row + ".\t1.0\t0.0\t5.0\n", f"line 2: {numbers}"),
            (row + "1-2-3\t1.0\t0.0\t5.0\n" + row + "+\t1.0\t0.0\t5.0\n", f"line 2: {numbers}"),
        ]
        for rows, message in cases:
            with self.subTest(message=message):
                result = plot("--json", stdin=(CHANCE_HEADER + rows).encode())
                self.assertEqual((result.returncode, result.stdout), (1, b""))
                self.assertEqual(result.stderr.decode(), f"concord-plot: standard input: {message}\n")
        # The line number counts across the blocks the input is read in.
        module = load_script()
        module.BLOCK = 50
        text = fixture("small_chance.tsv") + (row + "1.0\t1.0\t0.0\tnan\n").encode()
        with self.assertRaisesRegex(module.ReportError, f"^t: line 10: {finite}$"):
            module.parse_report(io.BytesIO(text), "t")

    def test_panels_and_measures_are_chosen_by_number_name_and_measure(self):
        table = fixture("small_chance.tsv")
        cases = [
            (["--panels", "2"], [["p"]]),
            (["--panels", "1-2"], [["p", "fc"], ["p"]]),
            (["--match", "T_vs_B"], [["p", "fc"]]),
            (["--match", "siteB", "--match", "BCR"], [["p"]]),
            (["--measures", "fc"], [["fc"]]),
            (["--measures", "fc,p", "--panels", "1"], [["p", "fc"]]),
        ]
        for args, selections in cases:
            with self.subTest(args=args):
                self.assertEqual(drawn_selections(self, table, args, "curves"), selections)
        # A pair of measures is chosen by its label or by both of its measures.
        pairing = ("P1_a", "rma", "x_vs_y", "p", "P1_a", "rma", "x_vs_y", "fc")
        for measures in ("p vs fc", "fc,p"):
            data = json.loads(plot("--json", "--measures", measures, stdin=report(pairing)).stdout)
            self.assertEqual(data["selections"], ["p vs fc"])
        listing = plot("--list", "--measures", "fc", stdin=table)
        self.assertEqual(listing.stdout.decode(),
                         "1\tT_vs_B · given normalization · HGU95Av2_siteA  ↔  HGU95Av2_siteB\tfc\n")

    def test_choices_that_leave_nothing_fail_saying_why(self):
        table = fixture("small_chance.tsv")
        cases = [
            (["--panels", "3-4"], "--panels: the report has 2 panel(s)"),
            (["--match", "T_vs_B", "--match", "quantile"], "--match: no panel names 'quantile'"),
            (["--measures", "p,fdr"], "--measures: the report has no measure 'fdr' (it has p, fc)"),
            (["--measures", "fc", "--panels", "2"], "no pairing is left by the chosen panels and measures: "
                                                    "nothing to plot"),
        ]
        for args, message in cases:
            with self.subTest(args=args):
                result = plot("--json", *args, stdin=table)
                self.assertEqual((result.returncode, result.stdout), (1, b""))
                self.assertEqual(result.stderr.decode(), f"concord-plot: standard input: {message}\n")

    def test_titles_name_what_each_mode_compares(self):
        sites = ("P1_a", "rma", "x_vs_y", "p", "P1_b", "rma", "x_vs_y", "p")
        platforms = ("P10_a", "rma", "x_vs_y", "fc", "P1_a", "rma", "x_vs_y", "fc")
        norms = ("P1_a", "mas5", "x_vs_y", "p", "P1_a", "rma", "x_vs_y", "p")
        measures = ("P1_a", "rma", "x_vs_y", "p", "P1_a", "rma", "x_vs_y", "fc|p<1.0e-2")
        long = ("HGU95Av2_siteA", "quantile", "BCR-ABL_vs_NEG", "p", "HGU95Av2_siteA", "quantile", "BCR-ABL_vs_NEG", "fc")
        cases = [
            ([sites], "test sites", ["x_vs_y · rma normalization\nP1_a  ↔  P1_b"], ["p"]),
            ([platforms], "platforms", ["x_vs_y · rma normalization\nP10_a  ↔  P1_a"], ["fc"]),
            ([norms], "normalization methods", ["x_vs_y · P1_a\nmas5  ↔  rma"], ["p"]),
            ([measures], "gene-selection measures", ["x_vs_y · P1_a · rma normalization"], ["p vs fc|p<1.0e-2"]),
            # A title too long for one line breaks between its parts.
            ([long], "gene-selection measures", ["BCR-ABL_vs_NEG · HGU95Av2_siteA\nquantile normalization"],
             ["p vs fc"]),
            ([norms, sites], None, ["x_vs_y · P1_a\nmas5  ↔  rma", "x_vs_y · rma normalization\nP1_a  ↔  P1_b"],
             ["p"]),
        ]
        for pairings, kind, panel_titles, selections in cases:
            with self.subTest(kind=kind):
                result = plot("--json", stdin=report(*pairings))
                self.assertEqual(result.returncode, 0, result.stderr)
                data = json.loads(result.stdout)
                title = f"Gene-list agreement between {kind}" if kind else "Gene-list agreement"
                self.assertEqual(data["title"], title)
                self.assertEqual([p["title"] for p in data["panels"]], panel_titles)
                self.assertEqual(data["selections"], selections)

    def test_panels_group_pairings_and_legend_follows_measure_order(self):
        side1, side2 = ("E_a", "rma", "x_vs_y"), ("E_b", "rma", "x_vs_y")
        other = ("E_a", "rma", "u_vs_v"), ("E_b", "rma", "u_vs_v")
        pairings = [(*side1, m, *side2, m) for m in ("p|fc>2^0.5", "fc")]
        pairings.append((*other[0], "p", *other[1], "p"))
        data = json.loads(plot("--json", stdin=report(*pairings)).stdout)
        self.assertEqual([[c["selection"] for c in p["curves"]] for p in data["panels"]],
                         [["p|fc>2^0.5", "fc"], ["p"]])
        self.assertEqual(data["selections"], ["p", "fc", "p|fc>2^0.5"])

    def test_reports_it_cannot_plot_fail_with_the_place(self):
        row = "E_a\trma\tx_vs_y\tp\tE_b\trma\tx_vs_y\tp\t"
        cases = [
            (b"", "standard input: empty input: no concord report received (concord always writes "
                  "a header line, so the concord run failed: see its error message)"),
            (b"2L\tPOG\n2\t5.0\n", "standard input: line 1 is not the header of a concord report"),
            (HEADER.encode(), "standard input: the report has no rows: nothing to plot"),
            ((HEADER + row + "2\t1\t0\t1\t0\t50.0\n").encode(), "standard input: line 2: 14 fields, expected 15"),
            ((HEADER + row + "2\t1\t0\t1\t0\tfifty\t0.0\n").encode(),
             "standard input: line 2: 2L, POG or PAG is not a number"),
            ((HEADER + row + "0\t0\t0\t0\t0\t0.0\t0.0\n").encode(),
             "standard input: line 2: 2L must be positive and POG, PAG finite"),
            ((HEADER + row + "2\t1\t0\t1\t0\tNaN\t0.0\n").encode(),
             "standard input: line 2: 2L must be positive and POG, PAG finite"),
        ]
        for stdin, message in cases:
            with self.subTest(message=message):
                result = plot("--json", stdin=stdin)
                self.assertEqual((result.returncode, result.stdout), (1, b""))
                self.assertEqual(result.stderr.decode(), f"concord-plot: {message}\n")
        missing = plot("--json", "no/such/report.tsv")
        self.assertEqual((missing.returncode, missing.stderr.decode()),
                         (1, "concord-plot: \"no/such/report.tsv\": No such file or directory\n"))

    def test_a_path_in_a_message_is_quoted_so_that_the_message_stays_one_line(self):
        with tempfile.TemporaryDirectory() as work:
            odd = os.path.join(os.fsencode(work), b"new\nline \"\xe91\x1b.tsv")
            with open(odd, "wb") as f:
                f.write(b"2L\tPOG\n")
            shown = '"' + work + '/new\\nline \\"\\233\\&1\\ESC.tsv"'
            cases = [
                (["--json", odd], f"{shown}: line 1 is not the header of a concord report"),
                (["-o", os.path.join(odd, b"figure.png"), "-"], f'{shown[:-1]}/figure.png": Not a directory'),
            ]
            for args, message in cases:
                with self.subTest(message=message):
                    with open(os.path.join(HERE, "small_report.tsv"), "rb") as f:
                        result = plot(*args, stdin=f.read())
                    self.assertEqual((result.returncode, result.stderr.decode("latin-1")),
                                     (1, f"concord-plot: {message}\n"))

    def test_command_line_mistakes_are_usage_errors(self):
        cases = [
            ([], "an output file is required: -o FILE (or --json)"),
            (["-o", "figure.jpg"], "cannot tell the format of 'figure.jpg': name it .png, .svg or .pdf, or give --format"),
            (["--columns", "0", "--json"], "--columns must be at least 1"),
            (["--per-page", "2", "-o", "figure.png"], "--per-page needs a PDF: only a PDF has pages"),
            (["--panels", "2-1", "--json"], "argument --panels: '2-1' is not a panel number or range (such as 2 or 3-5)"),
            (["--measures", ",", "--json"], "--measures names no gene selection"),
            (["--scale", "per-panel", "--json"],
             "argument --scale: invalid choice: 'per-panel' (choose from 'shared', 'panel')"),
        ]
        for args, message in cases:
            with self.subTest(args=args):
                result = plot(*args, stdin=report())
                self.assertEqual(result.returncode, 2)
                self.assertTrue(result.stderr.decode().startswith("usage: concord-plot"), result.stderr)
                self.assertIn(f"concord-plot: error: {message}\n", result.stderr.decode())

    def test_help_writes_a_percent_sign_once(self):
        result = plot("--help")
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertIn("95% band", " ".join(result.stdout.decode().split()))
        self.assertNotIn("%%", result.stdout.decode())


MAP_HEADER = HEADER[:HEADER.index("2L")] + "Quadrant\tN\tI\tJ\tOverlap\tExpected\tSignedLog10P\n"


def map_rows(text):
    """The rows of a map table, and the lines of each quadrant (by key) in order."""
    quadrants = {}
    for line in text.decode().splitlines(keepends=True)[1:]:
        quadrants.setdefault(tuple(line.split("\t")[:9]), []).append(line)
    return quadrants


class ExtractedMaps(unittest.TestCase):
    """concord-map's maps: a synthetic table of three pairings, UU enriched and UD
    depleted in the first, side 2's down list empty in the second."""

    def test_golden_map_whatever_the_order_of_a_quadrant_s_cells(self):
        table = fixture("small_map.tsv")
        reordered = (MAP_HEADER + "".join(line for lines in map_rows(table).values()
                                          for line in reversed(lines))).encode()
        for name, stdin in [("map order", table), ("reversed cells", reordered)]:
            with self.subTest(name=name):
                result = plot("--json", stdin=stdin)
                self.assertEqual(result.returncode, 0, result.stderr)
                self.assertEqual(json.loads(result.stdout), golden("small_map.json"))

    def test_map_panels_and_measures_are_chosen_as_for_curves(self):
        table = fixture("small_map.tsv")
        cases = [
            ([], [["p", "fc"], ["p"]]),
            (["--panels", "2"], [["p"]]),
            (["--match", "x_vs_y", "--measures", "fc"], [["fc"]]),
            (["--measures", "p"], [["p"], ["p"]]),
        ]
        for args, selections in cases:
            with self.subTest(args=args):
                self.assertEqual(drawn_selections(self, table, args, "maps"), selections)
        listing = plot("--list", stdin=table)
        self.assertEqual(listing.stdout.decode(), "1\tx_vs_y · rma normalization · P1_a  ↔  P1_b\tp, fc\n"
                                                  "2\tu_vs_v · rma normalization · P1_a  ↔  P1_b\tp\n")

    def test_cells_are_as_wide_as_their_ranks_but_a_jump_to_the_list_s_end(self):
        places = load_script().places
        cases = [([2, 4, 5], [0, 0.4, 0.8, 1]),       # the end one rank after the last step
                 ([7], [0, 1]),                       # a list shorter than the step
                 ([2, 4, 6, 100], [0, 0.25, 0.5, 0.75, 1]),  # cut by --max: the jump drawn one step wide
                 ([1, 2, 3], [0, 1 / 3, 2 / 3, 1])]
        for points, expected in cases:
            with self.subTest(points=points):
                self.assertEqual([round(x, 12) for x in places(points)], [round(x, 12) for x in expected])

    def test_tables_without_curves_or_a_map_say_there_is_nothing_to_draw(self):
        pairing = "P1_a\trma\tx_vs_y\tp\tP1_b\trma\tx_vs_y\tp\t"
        genes = (HEADER[:HEADER.index("2L")] + "n\t2L\tDirections\tKey\tRank1\tRank2\tSpotId1\tGenBankAcc1\t"
                 "GeneIdMfr1\tGeneName1\tSpotId2\tGenBankAcc2\tGeneIdMfr2\tGeneName2\n" + pairing +
                 "1\t2\tUU\ts1\t1\t1\ts1\tNA\tNA\tNA\ts1\tNA\tNA\tNA\n")
        summary = (HEADER[:HEADER.index("2L")] + "Quadrant\tN\tCells\tI\tJ\tOverlap\tExpected\tSignedLog10P\t"
                   "SignedLog10P_BY\n" + pairing + "UU\t20\t9\t2\t2\t2\t0.2\t8.5\t7.1\n")
        cases = [(genes, "a gene list of concord-genes"),
                 (summary, "the summary of concord-map (the best cell of each quadrant)")]
        for stdin, what in cases:
            with self.subTest(what=what):
                result = plot("-o", "never.png", stdin=stdin.encode())
                self.assertEqual((result.returncode, result.stdout), (1, b""))
                self.assertEqual(result.stderr.decode(),
                                 f"concord-plot: standard input: {what}: nothing to draw (concord-plot draws the "
                                 "report of concord, the table of concord-chance and the map of concord-map)\n")

    def test_maps_it_cannot_draw_fail_with_the_place(self):
        pairing = "P1_a\trma\tx_vs_y\tp\tP1_b\trma\tx_vs_y\tp\t"
        where = "standard input: UU of P1_a rma x_vs_y p P1_b rma x_vs_y p"
        cell = pairing + "UU\t20\t2\t2\t2\t0.2\t8.5\n"
        cases = [
            (pairing + "XX\t20\t2\t2\t2\t0.2\t8.5\n", "standard input: line 2: Quadrant 'XX' is not one of "
                                                        "UU, DD, UD, DU"),
            (cell + pairing + "UU\t20\t-2\t2\t0\t0.2\t8.5\n", "standard input: line 3: N, I, J must not be "
                                                              "negative and Overlap, Expected, SignedLog10P finite"),
            (cell + pairing + "UU\t20\t2\t4\t2\t0.4\tinf\n", "standard input: line 3: N, I, J must not be "
                                                             "negative and Overlap, Expected, SignedLog10P finite"),
            (cell + pairing + "UU\t20\t2\t4\t2\t0.4\n", "standard input: line 3: 14 fields, expected 15"),
            # Cells (2, 2), (2, 4) and (4, 4): (4, 2) is missing.
            (cell + pairing + "UU\t20\t2\t4\t2\t0.4\t3\n" + pairing + "UU\t20\t4\t4\t2\t0.8\t3\n",
             f"{where}: the rows are not a grid of cells, each I with each J once (3 rows for 2 I and 2 J)"),
            (cell + cell, f"{where}: the rows are not a grid of cells, each I with each J once "
                          "(2 rows for 1 I and 1 J)"),
            (cell + pairing + "UU\t21\t2\t4\t2\t0.4\t3\n", f"{where}: N differs between the rows of a quadrant"),
            (pairing + "UU\t20\t0\t2\t0\t0\t0\n", f"{where}: I and J must be positive"),
            (cell + pairing + "DD\t21\t2\t2\t2\t0.2\t3\n", "standard input: DD of P1_a rma x_vs_y p P1_b rma "
                                                            "x_vs_y p: N differs from the pairing's other quadrants"),
        ]
        for rows, message in cases:
            with self.subTest(message=message):
                result = plot("--json", stdin=(MAP_HEADER + rows).encode())
                self.assertEqual((result.returncode, result.stdout), (1, b""))
                self.assertEqual(result.stderr.decode(), f"concord-plot: {message}\n")


def png_facts(data):
    """Checks the PNG container (signature, chunk order, every CRC, pixel data size)
    and returns (width, height)."""
    assert data[:8] == b"\x89PNG\r\n\x1a\n", "no PNG signature"
    pos, chunks, idat = 8, [], b""
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        (crc,) = struct.unpack(">I", data[pos + 8 + length:pos + 12 + length])
        assert zlib.crc32(kind + body) == crc, f"bad CRC in chunk {kind}"
        chunks.append(kind)
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
        if kind == b"IDAT":
            idat += body
        pos += 12 + length
    assert chunks[0] == b"IHDR" and chunks[-1] == b"IEND" and b"IDAT" in chunks, chunks
    channels = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}[colour]
    row_bytes = 1 + (width * channels * depth + 7) // 8
    assert len(zlib.decompress(idat)) == height * row_bytes, "pixel data does not fill the image"
    return width, height


class Images(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        run = subprocess.run([CONCORD, "-compare_sites", TREE, "3000"], capture_output=True)
        assert run.returncode == 0, run.stderr
        cls.report = run.stdout
        cls.scratch = tempfile.TemporaryDirectory()

    @classmethod
    def tearDownClass(cls):
        cls.scratch.cleanup()

    def draw(self, name, *args, stdin=b""):
        path = os.path.join(self.scratch.name, name)
        result = plot("-o", path, *args, stdin=stdin)
        self.assertEqual((result.returncode, result.stderr), (0, b""))
        with open(path, "rb") as f:
            return f.read()

    def test_png_of_the_example_report(self):
        width, height = png_facts(self.draw("sites.png", stdin=self.report))
        # Four compared pairs: two panels a row, two rows, the legend below.
        self.assertGreater(width, 800)
        self.assertGreater(height, width * 0.6)

    def test_svg_of_the_example_report_has_a_panel_per_compared_pair(self):
        report_path = os.path.join(self.scratch.name, "sites.tsv")
        with open(report_path, "wb") as f:
            f.write(self.report)
        for name, args in [("sites.svg", []), ("sites.image", ["--format", "svg"])]:
            with self.subTest(name=name):
                root = ElementTree.fromstring(self.draw(name, report_path, *args))
                self.assertEqual(root.tag, "{http://www.w3.org/2000/svg}svg")
                ids = [g.get("id", "") for g in root.iter("{http://www.w3.org/2000/svg}g")]
                # matplotlib names the x and y axis groups of every panel; the key has none.
                self.assertEqual(sum(i.startswith("matplotlib.axis_") for i in ids), 2 * 4)
                self.assertEqual(sum(i.startswith("legend_") for i in ids), 2)
                # 24 pairings, a POG and a PAG line each, all drawn.
                self.assertGreaterEqual(sum(i.startswith("line2d_") for i in ids), 48)

    def test_pog_only_and_many_columns(self):
        png_facts(self.draw("pog.png", "--no-pag", "--columns", "4", "--title", "Sites", stdin=self.report))


    def test_pdf_has_a_page_per_group_of_panels(self):
        for args, pages in [([], 1), (["--per-page", "1"], 4), (["--per-page", "3"], 2)]:
            with self.subTest(args=args):
                pdf = self.draw("sites.pdf", *args, stdin=self.report)
                self.assertTrue(pdf.startswith(b"%PDF-") and pdf.rstrip().endswith(b"%%EOF"))
                self.assertEqual(len(re.findall(rb"/Type /Page\b", pdf)), pages)


class InProcess(unittest.TestCase):
    """Figures drawn in this process, with the package loaded and a scratch folder."""

    @classmethod
    def setUpClass(cls):
        cls.module = load_script()
        cls.scratch = tempfile.TemporaryDirectory()

    @classmethod
    def tearDownClass(cls):
        cls.scratch.cleanup()


class ChanceImages(InProcess):
    """Figures of concord-chance's table, drawn in this process to look at the artists."""

    def data(self, text):
        return self.module.figure_data(*self.module.parse_report(io.BytesIO(text), "t"))

    def test_each_pog_curve_has_its_baseline_and_band_and_a_bare_report_none(self):
        table = fixture("small_chance.tsv")
        result = plot("-o", os.path.join(self.scratch.name, "chance.png"), stdin=table)
        self.assertEqual((result.returncode, result.stderr), (0, b""))
        with open(os.path.join(self.scratch.name, "chance.png"), "rb") as f:
            png_facts(f.read())
        for name, text, curves in [("chance", table, [2, 1]), ("bare", fixture("small_report.tsv"), [0, 0])]:
            with self.subTest(name=name):
                pages = self.module.Pages(self.data(text), 2, True, None)
                pages.show(self.data(text)["panels"], "t")
                for ax, count in zip(pages.axes, curves):
                    bands = [c for c in ax.collections if c.get_alpha() == 0.15]
                    baselines = [line for line in ax.lines if line.get_linestyle() == ":"]
                    self.assertEqual((len(bands), len(baselines)), (count, count))
                    # The band lies under the observed curves, the baseline between.
                    pog = [line.get_zorder() for line in ax.lines if line.get_linestyle() == "-"]
                    self.assertTrue(all(b.get_zorder() < line.get_zorder() < min(pog)
                                        for b in bands for line in baselines))
                legend = [t.get_text() for ax in pages.fig.axes for lg in [ax.get_legend()] if lg
                          for t in lg.get_texts()]
                self.assertEqual("95% of POG by chance" in legend, name == "chance")

    def test_pag_has_its_baseline_when_pag_is_drawn(self):
        data = self.data(fixture("small_chance.tsv"))
        for with_pag, counts in [(True, [2, 1]), (False, [0, 0])]:
            with self.subTest(with_pag=with_pag):
                pages = self.module.Pages(data, 2, with_pag, None)
                pages.show(data["panels"], "t")
                self.assertEqual([len([line for line in ax.lines if line.get_linestyle() == "-."])
                                  for ax in pages.axes], counts)
                legend = [t.get_text() for ax in pages.fig.axes for lg in [ax.get_legend()] if lg
                          for t in lg.get_texts()]
                self.assertEqual("PAG expected by chance" in legend, with_pag)

    def test_chance_overlay_of_the_first_measure_unless_measures_are_named(self):
        # Bands of six measures overlap into one smear: by default the first of the
        # key (p) has its band and baselines, with --measures each one named.
        table = fixture("small_chance.tsv")
        cases = [([], 2, "95% of POG by chance (p)"), (["--measures", "p,fc"], 3, "95% of POG by chance"),
                 (["--measures", "fc"], 1, "95% of POG by chance")]
        for args, bands, label in cases:
            with self.subTest(args=args):
                path = os.path.join(self.scratch.name, "overlay.svg")
                result = plot("-o", path, *args, stdin=table)
                self.assertEqual((result.returncode, result.stderr), (0, b""))
                with open(path, encoding="utf-8") as f:
                    svg = f.read()
                self.assertEqual(svg.count('id="PolyCollection_'), bands)
                self.assertIn(f"<!-- {label} -->", svg)

    def test_a_figure_of_one_column_keeps_its_title_and_key_inside(self):
        # The fifteen pairs of measures of -compare_sigmeasures have long labels; one
        # panel makes the narrowest figure.
        measures = ["p", "fc", "fc|p<1.0e-2", "fc|p<5.0e-2", "p|fc>2^1.0", "p|fc>2^0.5"]
        side = ("HGU95Av2_siteA", "quantile", "BCR-ABL_vs_NEG")
        pairings = [(*side, a, *side, b) for i, a in enumerate(measures) for b in measures[i + 1:]]
        data = self.data(report(*pairings))
        from matplotlib.backends.backend_agg import FigureCanvasAgg
        for columns in (None, 1):
            with self.subTest(columns=columns):
                pages = self.module.Pages(data, 1, True, columns)
                pages.show(data["panels"], data["title"])
                canvas = FigureCanvasAgg(pages.fig)
                canvas.draw()
                renderer = canvas.get_renderer()
                figure = pages.fig.bbox
                parts = [pages.fig._suptitle] + [ax.get_legend() for ax in pages.fig.axes if ax.get_legend()]
                self.assertEqual(len(parts), 3)
                for part in parts:
                    box = part.get_window_extent(renderer)
                    self.assertTrue(figure.x0 <= box.x0 and box.x1 <= figure.x1 and box.y1 <= figure.y1,
                                    f"{box} outside {figure}")

    def test_dense_curves_are_thinned_without_changing_their_look(self):
        # 200,000 noisy points on one curve; the thinned and the whole curve must
        # colour nearly the same pixels.
        count = 200_000
        rows = "".join(f"E_a\tr\tx_vs_y\tp\tE_b\tr\tx_vs_y\tp\t{2 * n}\t0\t0\t0\t0\t"
                       f"{50 + 40 * math.sin(n / 997) * math.cos(n * 7.1)!r}\t{(n * 37 % 101) / 5!r}\n"
                       for n in range(1, count + 1))
        data = self.data((HEADER + rows).encode())
        curve = data["panels"][0]["curves"][0]
        kept = self.module.decimate(curve["2L"], [curve["POG"], curve["PAG"]], 2, 2 * count,
                                    self.module.DECIMATION_SLICES)
        self.assertLess(len(kept), count / 4)
        import matplotlib.image
        images = []
        slices = self.module.DECIMATION_SLICES
        try:
            for self.module.DECIMATION_SLICES in (slices, 10 ** 9):  # thinned, then whole
                path = os.path.join(self.scratch.name, f"dense{self.module.DECIMATION_SLICES}.png")
                self.module.draw(data, path, "png", True, None, 6)
                images.append(matplotlib.image.imread(path))
        finally:
            self.module.DECIMATION_SLICES = slices
        differing = (abs(images[0] - images[1]).max(axis=2) > 0.25).mean()
        self.assertLess(differing, 0.002)


class MapImages(InProcess):
    """Figures of the synthetic map table: colours and marks looked at in the
    rendered pixels and artists."""

    def test_quadrants_are_coloured_by_their_significance_in_the_field_s_layout(self):
        import numpy
        from matplotlib.backends.backend_agg import FigureCanvasAgg
        module = self.module
        selection = module.Selection({1}, [], {"p"})
        data = module.map_data(*module.parse_report(io.BytesIO(fixture("small_map.tsv")), "t", selection), "t")
        pages = module.Pages(data, 1, True, None)
        pages.show(pages.painter.units, data["title"])
        canvas = FigureCanvasAgg(pages.fig)
        canvas.draw()
        image = numpy.asarray(canvas.buffer_rgba())[:, :, :3] / 255
        ax = pages.axes[0]

        def colour(x, y):  # the pixel at a place in the square: x and y from 0 to 2
            column, row = ax.transData.transform((x, y))
            return image[image.shape[0] - int(row), int(column)]
        # Side 1 runs from up (left) to down (right), side 2 from up (bottom) to down
        # (top); the middles of the quadrants, and their corners at the square's edge.
        for name, places in [("UU", [(0.5, 0.5), (0.05, 0.1)]), ("UD", [(0.5, 1.5), (0.1, 1.9)]),
                             ("DD", [(1.5, 1.5), (1.9, 1.9)]), ("DU", [(1.5, 0.5), (1.9, 0.1)])]:
            for place in places:
                with self.subTest(quadrant=name, place=place):
                    red, green, blue = colour(*place)
                    if name == "UU":  # enriched
                        self.assertGreater(red - blue, 0.1)
                    elif name == "UD":  # depleted
                        self.assertGreater(blue - red, 0.1)
                    else:  # near chance: near white
                        self.assertGreater(min(red, green, blue), 0.85)
        # The best cell of each quadrant: marked, with its value.
        marks = [line for line in ax.lines if line.get_marker() == "o"]
        self.assertEqual(len(marks), 4)
        self.assertEqual(sorted(text.get_text() for text in ax.texts if text.get_text()[-1].isdigit()),
                         sorted(["8.5", "-4.25", "0.5", "-0.125"]))
        # The key: a colour bar centred on 0.
        self.assertEqual((pages.painter.norm.vmin, pages.painter.norm.vmax), (-8.5, 8.5))

    def rendered(self, table, scale=None):
        """The figure of a map table drawn on one page (in the colour scale `scale`,
        by default the default), its pixels (RGB, 0 to 1) and renderer."""
        import numpy
        from matplotlib.backends.backend_agg import FigureCanvasAgg
        data = self.module.map_data(*self.module.parse_report(io.BytesIO(table), "t"), "t")
        squares = sum(len(panel["maps"]) for panel in data["panels"])
        pages = self.module.Pages(data, squares, True, None, scale and self.module.Maps(data, scale))
        pages.show(pages.painter.units, data["title"])
        canvas = FigureCanvasAgg(pages.fig)
        canvas.draw()
        return pages, numpy.asarray(canvas.buffer_rgba())[:, :, :3] / 255, canvas.get_renderer()

    def test_quadrant_names_stay_clear_of_the_best_cells_wherever_they_lie(self):
        # A fine grid whose best cell sits at one corner of every quadrant: the tops
        # of both lists (the square's outer corner), both ends (the centre), or one
        # top and the other's end.
        from matplotlib.transforms import Bbox
        points = range(1, 41)
        pairing = "P1_a\trma\tx_vs_y\tp\tP1_b\trma\tx_vs_y\tp\t"
        for corner in [(1, 1), (40, 40), (1, 40), (40, 1)]:
            with self.subTest(corner=corner):
                rows = "".join(f"{pairing}{q}\t400\t{i}\t{j}\t0\t1.0\t{9.0 if (i, j) == corner else 0.1}\n"
                               for q in ("UU", "DD", "UD", "DU") for i in points for j in points)
                pages, _, renderer = self.rendered((MAP_HEADER + rows).encode())
                ax = pages.axes[0]
                names = [t for t in ax.texts if t.get_text() in ("UU", "DD", "UD", "DU")]
                values = [t for t in ax.texts if t.get_text() == "9"]
                marks = [line for line in ax.lines if line.get_marker() == "o"]
                self.assertEqual((len(names), len(values), len(marks)), (4, 4, 4))
                radius = marks[0].get_markersize() / 2 * pages.fig.dpi / 72 + marks[0].get_markeredgewidth()
                taken = [t.get_window_extent(renderer) for t in values]
                for mark in marks:
                    x, y = ax.transData.transform((mark.get_xdata()[0], mark.get_ydata()[0]))
                    taken.append(Bbox.from_extents(x - radius, y - radius, x + radius, y + radius))
                for name in names:
                    box = name.get_window_extent(renderer)
                    self.assertFalse(any(box.overlaps(other) for other in taken), f"{name.get_text()} hidden")

    def test_a_colour_scale_for_the_whole_figure_or_for_each_square(self):
        # The third square's map (u_vs_v) is weak: 2 at most, against 8.5 in the first.
        from matplotlib import colormaps
        cmap = colormaps[self.module.COLOURS]
        for scale, share, title in [("shared", 2 / 8.5, None), ("panel", 1.0, "scale \u00b12")]:
            with self.subTest(scale=scale):
                pages, image, _ = self.rendered(fixture("small_map.tsv"), scale)
                ax = pages.axes[2]
                column, row = ax.transData.transform((0.5, 0.5))  # its UU, one cell of 2.0
                got = image[image.shape[0] - int(row), int(column)]
                want = cmap(0.5 + share / 2)[:3]
                self.assertLess(max(abs(g - w) for g, w in zip(got, want)), 0.02, (got, want))
                last_line = ax.get_title().splitlines()[-1]
                self.assertTrue(last_line.endswith(title or "N = 8"), last_line)
        result = plot("-o", os.path.join(self.scratch.name, "panel.png"), "--scale", "panel",
                      stdin=fixture("small_map.tsv"))
        self.assertEqual((result.returncode, result.stderr), (0, b""))

    def test_map_files_and_pages(self):
        table = fixture("small_map.tsv")
        png = os.path.join(self.scratch.name, "map.png")
        result = plot("-o", png, stdin=table)
        self.assertEqual((result.returncode, result.stderr), (0, b""))
        with open(png, "rb") as f:
            png_facts(f.read())
        svg = os.path.join(self.scratch.name, "map.svg")
        result = plot("-o", svg, "--measures", "fc", stdin=table)
        self.assertEqual((result.returncode, result.stderr), (0, b""))
        with open(svg, encoding="utf-8") as f:
            text = f.read()
        # Side 2's down list is empty: its two quadrants say so.
        self.assertEqual(text.count("<!-- no genes -->"), 2)
        for args, pages in [([], 1), (["--per-page", "1"], 3), (["--per-page", "2"], 2)]:
            with self.subTest(args=args):
                pdf = os.path.join(self.scratch.name, "map.pdf")
                result = plot("-o", pdf, *args, stdin=table)
                self.assertEqual((result.returncode, result.stderr), (0, b""))
                with open(pdf, "rb") as f:
                    self.assertEqual(len(re.findall(rb"/Type /Page\b", f.read())), pages)


def main():
    global PYTHON, SCRIPT, CONCORD, TREE
    mode, PYTHON, SCRIPT, *rest = sys.argv[1:]
    needs = "matplotlib" if mode == "images" else "numpy"
    if mode == "images":
        CONCORD, TREE = rest
    if subprocess.run([PYTHON, "-c", f"import {needs}"], capture_output=True).returncode != 0:
        print(f"SKIPPED: {PYTHON} has no {needs} (Debian: python3-{needs}); concord-plot is not tested")
        return 77
    load = unittest.defaultTestLoader.loadTestsFromTestCase
    cases = [Images, ChanceImages, MapImages] if mode == "images" else [ExtractedCurves, ExtractedMaps]
    suite = unittest.TestSuite(map(load, cases))
    return 0 if unittest.TextTestRunner(verbosity=2).run(suite).wasSuccessful() else 1


if __name__ == "__main__":
    sys.exit(main())
