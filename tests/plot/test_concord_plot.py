"""Tests of concord-plot: the curves it extracts from a report, its failures, and the
PNG and SVG files it draws for the report of the example tree.

    test_concord_plot.py data   PYTHON SCRIPT
    test_concord_plot.py images PYTHON SCRIPT CONCORD TREE

"data" needs no matplotlib. "images" exits with status 77 (skipped) when the
interpreter PYTHON has no matplotlib, and fails on anything else.
"""
import json
import os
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


def plot(*args, stdin=b""):
    return subprocess.run([PYTHON, SCRIPT, *args], input=stdin, capture_output=True)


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
                         (1, "concord-plot: no/such/report.tsv: No such file or directory\n"))

    def test_command_line_mistakes_are_usage_errors(self):
        cases = [
            ([], "an output file is required: -o FILE (or --json)"),
            (["-o", "figure.jpg"], "cannot tell the format of 'figure.jpg': name it .png, .svg or .pdf, or give --format"),
            (["--columns", "0", "--json"], "--columns must be at least 1"),
        ]
        for args, message in cases:
            with self.subTest(args=args):
                result = plot(*args, stdin=report())
                self.assertEqual(result.returncode, 2)
                self.assertTrue(result.stderr.decode().startswith("usage: concord-plot"), result.stderr)
                self.assertIn(f"concord-plot: error: {message}\n", result.stderr.decode())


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


def main():
    global PYTHON, SCRIPT, CONCORD, TREE
    mode, PYTHON, SCRIPT, *rest = sys.argv[1:]
    if mode == "images":
        CONCORD, TREE = rest
        if subprocess.run([PYTHON, "-c", "import matplotlib"], capture_output=True).returncode != 0:
            print(f"SKIPPED: {PYTHON} has no matplotlib (Debian: python3-matplotlib); images are not tested")
            return 77
    suite = unittest.defaultTestLoader.loadTestsFromTestCase(Images if mode == "images" else ExtractedCurves)
    return 0 if unittest.TextTestRunner(verbosity=2).run(suite).wasSuccessful() else 1


if __name__ == "__main__":
    sys.exit(main())
