"""Tests of concord-report: what a small report holds (a golden structure, not
the HTML's bytes), that no name from the tree can inject markup or script, that a
failed run leaves nothing behind, and the page in headless Chromium.

    test_report.py page    REPORT BUILD_DIR CLI_FIXTURES
    test_report.py browser REPORT EXAMPLES CLI_FIXTURES ARTIFACTS

"browser" needs python3-selenium, chromium and chromium-driver, and exits with
status 77 (skipped) when they are missing.
"page" regenerates its golden file when REGENERATE=1 is set.
"""
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest
from html.parser import HTMLParser

HERE = os.path.dirname(os.path.abspath(__file__))
REPORT = BUILD = FIXTURES = EXAMPLES = ARTIFACTS = None
HOSTILE_GENE = '</script><script>window.pwned=1</script><img src=x onerror="window.pwned=2">&amp;\u2028'
HOSTILE_SITE = "P1_<b onmouseover=alert(1)>a&amp;"


def run_report(out, *args):
    return subprocess.run([REPORT, "-o", out, *args], capture_output=True)


def embedded(html):
    """The page's data, as its script reads it."""
    match = re.search(r'<script type="application/json" id="study-data">(.*?)</script>', html, re.S)
    return json.loads(match.group(1))


class Tags(HTMLParser):
    def __init__(self):
        super().__init__()
        self.tags, self.sections = [], []

    def handle_starttag(self, tag, attrs):
        self.tags.append(tag)
        if tag == "section":
            self.sections.append(dict(attrs)["id"])


def hostile_tree(folder):
    """The fixture tree four with a site named like markup and a gene name that
    would end the page's script."""
    tree = os.path.join(folder, "tree")
    shutil.copytree(os.path.join(FIXTURES, "concord", "four"), tree)
    os.rename(os.path.join(tree, "P1_a"), os.path.join(tree, HOSTILE_SITE))
    path = os.path.join(tree, HOSTILE_SITE, "rma", "x_vs_y")
    with open(path, encoding="utf-8") as f:
        text = f.read()
    with open(path, "w", encoding="utf-8") as f:
        f.write(text.replace("\tn1\t", "\t" + HOSTILE_GENE + "\t"))
    return tree


def structure(data, sections):
    """What the golden file holds: the sections in order, and per pairing its name,
    its numbers at the chosen size, its best cells and how many genes it lists."""
    at = data["columns"]["chance"]
    return {"sections": sections, "pairings": [{
        "pairing": p["k"],
        "at": {c: p["at"][at.index(c)] for c in ("2L", "UU", "DD", "POG", "ExpectedPOG", "PValue", "Fold")}
        if p["at"] else None,
        "best": [b[:6] + [b[7]] for b in p["best"]],
        "genes": [len(p["gs"]), len(p["gb"])] if "gs" in p else None,
    } for p in data["pairings"]], "chosen": data["chosen"]}


class Page(unittest.TestCase):
    def test_small_report_has_the_golden_structure_and_the_maps_best_cells(self):
        args = ["-compare_sites", os.path.join(FIXTURES, "concord", "four"), "10"]
        with tempfile.TemporaryDirectory() as tmp:
            out = os.path.join(tmp, "r.html")
            proc = run_report(out, *args)
            self.assertEqual(proc.returncode, 0, proc.stderr)
            with open(out, encoding="utf-8") as f:
                html = f.read()
        tags = Tags()
        tags.feed(html)
        got = structure(embedded(html), tags.sections)
        golden = os.path.join(HERE, "small_report.json")
        if os.environ.get("REGENERATE"):
            with open(golden, "w", encoding="utf-8") as f:
                f.write(json.dumps(got, ensure_ascii=False).replace('{"pairing"', '\n {"pairing"') + "\n")
        with open(golden, encoding="utf-8") as f:
            self.assertEqual(got, json.load(f))
        # The best cells are concord-map's, the list size concord-chance's.
        summary = subprocess.run([os.path.join(BUILD, "map", "concord-map"), "-summary", *args],
                                 capture_output=True, check=True).stdout.decode().splitlines()[1:]
        best = [row.split("\t")[8:] for row in summary]
        page = [b for p in embedded(html)["pairings"] for b in p["best"]]
        self.assertEqual([b[0:1] + b[2:] for b in page], [b[0:1] + b[2:] for b in best])
        self.assertNotIn("http:", html.replace("http://www.w3.org/2000/svg", ""))
        self.assertNotIn("https:", html)

    def test_colours_are_concord_plots(self):
        """The page draws with concord-plot's colours (plot/concord_plot/style.py
        is their source): the map's palette, and each measure's colour, with the
        spare colours for pairs of measures in the order the page lists them."""
        sys.path.insert(0, os.path.join(HERE, "..", "..", "plot"))
        from concord_plot.naming import in_measure_order
        from concord_plot.style import MAP_PALETTE, colours_for
        for mode in ("-compare_sites", "-compare_sigmeasures"):
            with tempfile.TemporaryDirectory() as tmp:
                out = os.path.join(tmp, "r.html")
                proc = run_report(out, mode, os.path.join(FIXTURES, "concord", "four"), "10")
                self.assertEqual(proc.returncode, 0, proc.stderr)
                with open(out, encoding="utf-8") as f:
                    data = embedded(f.read())
            labels = list(data["colours"])
            self.assertEqual(labels, in_measure_order(labels), mode)
            self.assertEqual(data["colours"], colours_for(labels), mode)
            self.assertEqual(data["palette"], MAP_PALETTE)
        self.assertIn(" vs ", labels[-1])

    def test_many_pairings_have_the_overview_all_and_the_detail_chosen(self):
        """Five sites (ten site pairs, one of them also in a second normalization):
        66 pairings, more than a page details whole.
        By default, per measure the two of the highest POG and the two of the
        lowest; --pairings names others; --detail all gives every one."""
        with tempfile.TemporaryDirectory() as tmp:
            tree = os.path.join(tmp, "tree")
            four = os.path.join(FIXTURES, "concord", "four")
            for site, copy in (("P1_a", "P1_a"), ("P1_b", "P1_b"), ("P1_a", "P1_c"), ("P1_b", "P1_d"),
                               ("P1_a", "P1_e")):
                shutil.copytree(os.path.join(four, site), os.path.join(tree, copy))
            pages = {}
            for name, options in (("default", []), ("named", ["--pairings", "P1_c,P1_d"]),
                                  ("all", ["--detail", "all"])):
                out = os.path.join(tmp, name + ".html")
                proc = run_report(out, *options, "-compare_sites", tree, "10")
                self.assertEqual(proc.returncode, 0, proc.stderr)
                with open(out, encoding="utf-8") as f:
                    pages[name] = embedded(f.read())
        pog = pages["default"]["columns"]["chance"].index("POG")
        for name, data in pages.items():
            pairings = data["pairings"]
            self.assertEqual(len(pairings), 66, name)
            self.assertTrue(all(len(p["best"]) == 4 for p in pairings), name)
            # The overview is the same whatever the choice of detail.
            self.assertEqual([[p["k"], p["at"], p["best"]] for p in pairings],
                             [[p["k"], p["at"], p["best"]] for p in pages["all"]["pairings"]], name)
            # No gene row of a pairing without detail.
            for p in pairings:
                self.assertEqual(sorted(p), sorted(["k", "at", "best"] + (["curve", "grid", "gs", "gb"]
                                                                           if "curve" in p else [])), name)
        measures = {}
        for index, p in enumerate(pages["default"]["pairings"]):
            if p["at"]:  # genes to compare
                measures.setdefault(p["k"][3], []).append((float(p["at"][pog]), index))
        expected = set()
        for members in measures.values():
            expected |= {i for _, i in sorted(members, key=lambda m: -m[0])[:2]}
            expected |= {i for _, i in sorted(members, key=lambda m: m[0])[:2]}
        detailed = {name: {i for i, p in enumerate(data["pairings"]) if "curve" in p} for name, data in pages.items()}
        self.assertEqual(detailed["default"], expected)
        self.assertTrue(6 <= len(expected) < 66)
        self.assertEqual(pages["default"]["chosen"], ["agreement", "2"])
        named = {i for i, p in enumerate(pages["named"]["pairings"])
                 if {"P1_c", "P1_d"} <= {p["k"][0], p["k"][4]}}
        self.assertEqual((detailed["named"], len(named)), (named, 6))
        self.assertEqual(pages["named"]["chosen"], ["named", "P1_c,P1_d"])
        self.assertEqual(len(detailed["all"]), 66)
        # The page offers its own command again with another choice.
        command = pages["named"]["command"]
        self.assertEqual(command[0], "concord-report")
        self.assertNotIn("--pairings", command[1])
        self.assertTrue(command[1].endswith(" -compare_sites " + tree + " 10"), command)

    def test_no_name_injects_markup_or_script(self):
        with tempfile.TemporaryDirectory() as tmp:
            out = os.path.join(tmp, "r.html")
            proc = run_report(out, "--title", HOSTILE_SITE, "-compare_sites", hostile_tree(tmp), "10")
            self.assertEqual(proc.returncode, 0, proc.stderr)
            with open(out, encoding="utf-8") as f:
                html = f.read()
        tags = Tags()
        tags.feed(html)
        self.assertEqual(tags.tags.count("script"), 2)
        self.assertNotIn("img", tags.tags)
        self.assertNotIn("b", tags.tags)
        data = embedded(html)
        self.assertIn(HOSTILE_SITE, [p["k"][0] for p in data["pairings"]])
        self.assertIn(HOSTILE_GENE, [data["genes"][g[3]][3] for p in data["pairings"] for g in p["gs"]])

    def test_the_page_has_the_mode_of_a_new_file(self):
        """Written to a temporary file (mode 0600) and renamed: the page still gets
        the mode that the umask gives a new file, and replaces an older page."""
        with tempfile.TemporaryDirectory() as tmp:
            out = os.path.join(tmp, "r.html")
            with open(out, "w") as f:
                f.write("older page")
            for umask, mode in ((0o027, 0o640), (0o002, 0o664)):
                proc = subprocess.run([REPORT, "-o", out, "-compare_sites", os.path.join(FIXTURES, "concord", "four"),
                                       "10"], capture_output=True, preexec_fn=lambda: os.umask(umask))
                self.assertEqual(proc.returncode, 0, proc.stderr)
                self.assertEqual(os.stat(out).st_mode & 0o777, mode)
                self.assertEqual(os.listdir(tmp), ["r.html"])
            with open(out, encoding="utf-8") as f:
                self.assertIn('id="study-data"', f.read())

    def test_a_failed_run_says_why_and_leaves_nothing(self):
        with tempfile.TemporaryDirectory() as tmp:
            cases = [
                (["-compare_sites", os.path.join(tmp, "absent"), "10"], "concord-report: "),
                (["-compare_sites", os.path.join(FIXTURES, "concord", "four"), "ten"], "concord-report: "),
                (["-2L", "20,40", "-compare_sites", os.path.join(FIXTURES, "concord", "four"), "10"],
                 "concord-report: -2L takes one list size"),
                (["-o"], "concord-report: "),
                (["--pairings", "P1_z", "-compare_sites", os.path.join(FIXTURES, "concord", "four"), "10"],
                 'concord-report: --pairings: no pairing has names containing "P1_z"'),
                (["--detail", "some", "-compare_sites", os.path.join(FIXTURES, "concord", "four"), "10"],
                 "concord-report: --detail takes the word all"),
            ]
            for args, message in cases:
                out = os.path.join(tmp, "r.html")
                proc = run_report(out, *args)
                self.assertEqual(proc.returncode, 1, args)
                last = proc.stderr.decode().splitlines()[-1]
                self.assertTrue(last.startswith(message), (args, last))
                self.assertEqual(os.listdir(tmp), [], args)
            proc = run_report(os.path.join(tmp, "no\nfolder", "r.html"), "-compare_sites",
                              os.path.join(FIXTURES, "concord", "four"), "10")
            self.assertEqual(proc.returncode, 1)
            self.assertEqual(len(proc.stderr.decode().splitlines()[-1].split("\n")), 1)
            self.assertIn('"', proc.stderr.decode().splitlines()[-1])


class Browser(unittest.TestCase):
    """The page of a four-site study (the leukaemia example's two sites, each once
    more under another name) in headless Chromium, with the network off."""

    @classmethod
    def setUpClass(cls):
        from selenium import webdriver
        from selenium.webdriver.chrome.service import Service
        cls.tmp = tempfile.mkdtemp()
        tree = os.path.join(cls.tmp, "tree")
        source = os.path.join(EXAMPLES, "all", "tree")
        for site, copy in (("HGU95Av2_siteA", "HGU95Av2_siteA"), ("HGU95Av2_siteB", "HGU95Av2_siteB"),
                           ("HGU95Av2_siteA", "HGU95Av2_siteC"), ("HGU95Av2_siteB", "HGU95Av2_siteD")):
            shutil.copytree(os.path.join(source, site), os.path.join(tree, copy))
        cls.page = os.path.join(cls.tmp, "sites.html")
        proc = run_report(cls.page, "-compare_sites", tree, "500")
        assert proc.returncode == 0, proc.stderr
        cls.hostile = os.path.join(cls.tmp, "hostile.html")
        proc = run_report(cls.hostile, "-compare_sites", hostile_tree(os.path.join(cls.tmp, "h")), "10")
        assert proc.returncode == 0, proc.stderr
        options = webdriver.ChromeOptions()
        options.binary_location = "/usr/bin/chromium"
        for flag in ("--headless", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
                     "--disable-background-networking", "--disable-component-update", "--disable-sync",
                     "--disable-dev-shm-usage", f"--user-data-dir={os.path.join(cls.tmp, 'profile')}",
                     "--window-size=1280,2400"):
            options.add_argument(flag)
        options.set_capability("goog:loggingPrefs", {"browser": "ALL", "performance": "ALL"})
        cls.driver = webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)
        cls.driver.execute_cdp_cmd("Network.enable", {})
        cls.driver.execute_cdp_cmd("Network.emulateNetworkConditions", {
            "offline": True, "latency": 0, "downloadThroughput": 0, "uploadThroughput": 0})

    @classmethod
    def tearDownClass(cls):
        cls.driver.quit()
        shutil.rmtree(cls.tmp)

    def load(self, path, width=1280):
        self.driver.set_window_size(width, 2400)
        self.driver.get("file://" + path)
        self.driver.get_log("performance")  # what loading this page asked for, from here on
        self.driver.refresh()

    def js(self, script, *args):
        return self.driver.execute_script(script, *args)

    def requests(self):
        urls = []
        for entry in self.driver.get_log("performance"):
            message = json.loads(entry["message"])["message"]
            if message["method"] == "Network.requestWillBeSent":
                urls.append(message["params"]["request"]["url"])
        return urls

    def column(self, table, name):
        return self.js("""const t = document.querySelector(`table[data-name="${arguments[0]}"]`);
            const k = [...t.querySelectorAll('th')].findIndex(th => th.textContent.replace(/ [\\u25B2\\u25BC]$/, '') === arguments[1]);
            return [...t.querySelectorAll('tbody tr')].map(tr => tr.children[k].title || tr.children[k].textContent);""",
                       table, name)

    def test_the_page_draws_sorts_filters_and_switches_offline_without_errors(self):
        self.load(self.page)
        self.assertEqual([u for u in self.requests() if not u.startswith("file://")], [])
        self.assertEqual(self.js("return performance.getEntriesByType('resource').length"), 0)
        # Every figure has drawn, with something in it.
        sizes = self.js("""return [...document.querySelectorAll('.figure')].filter(f => !f.closest('[hidden]'))
            .map(f => { const s = f.querySelector('svg'); const r = s ? s.getBoundingClientRect() : {width: 0, height: 0};
                        return [f.id, r.width, r.height, s ? s.querySelectorAll('rect,path,circle').length : 0]; });""")
        self.assertEqual(sorted(s[0] for s in sizes), ["curve-figure", "map-figure", "matrix-figure"])
        for name, width, height, marks in sizes:
            self.assertTrue(width > 100 and height > 100 and marks > 3, (name, width, height, marks))
        # Sorting by POG, both ways; then filtering.
        overview = self.driver.find_element("css selector", 'table[data-name="overview"]')
        pog = [th for th in overview.find_elements("css selector", "th") if th.text == "POG"][0]
        pog.click()
        values = [float(v) for v in self.column("overview", "POG")]
        self.assertEqual(values, sorted(values))
        pog.click()
        values = [float(v) for v in self.column("overview", "POG")]
        self.assertEqual(values, sorted(values, reverse=True))
        total = len(values)
        self.driver.find_element("css selector", 'input[aria-label="filter overview"]').send_keys("siteC")
        first = self.column("overview", "Experiment1")
        second = self.column("overview", "Experiment2")
        self.assertTrue(0 < len(first) < total)
        self.assertTrue(all("siteC" in a + b for a, b in zip(first, second)))
        # Another pairing from the list: its curve, map and genes.
        before = self.js("""return [document.querySelector('#curve-figure path.pog').getAttribute('d'),
            document.querySelector('#map-figure svg').innerHTML, document.getElementById('pairing-lead').textContent,
            document.querySelector('table[data-name="genes at the chosen size"] tbody').textContent]""")
        self.js("""const s = document.getElementById('pairing-choice'); s.value = s.options[s.options.length - 1].value;
            s.dispatchEvent(new Event('change'));""")
        after = self.js("""return [document.querySelector('#curve-figure path.pog').getAttribute('d'),
            document.querySelector('#map-figure svg').innerHTML, document.getElementById('pairing-lead').textContent,
            document.querySelector('table[data-name="genes at the chosen size"] tbody').textContent]""")
        for was, now in zip(before, after):
            self.assertNotEqual(was, now)
        # A cell of the matrix chooses its pairing.
        self.js("document.querySelector('#matrix-figure rect.pick').dispatchEvent(new MouseEvent('click'))")
        self.assertNotEqual(self.js("return document.getElementById('pairing-lead').textContent"), after[2])
        self.assertEqual(len(self.driver.find_elements("css selector", "#download-list button")), 6)
        self.driver.save_screenshot(os.path.join(ARTIFACTS, "report-1280.png"))
        severe = [e for e in self.driver.get_log("browser") if e["level"] == "SEVERE"]
        self.assertEqual(severe, [])

    def test_the_overview_holds_every_pairing_and_the_detail_the_chosen(self):
        # 144 pairings: the overview lists all, the curve, map and genes are of a choice.
        self.load(self.page)
        detail = self.column("overview", "Detail")
        options = self.js("return document.getElementById('pairing-choice').options.length")
        self.assertEqual((len(detail), detail.count("yes")), (144, options))
        self.assertTrue(0 < options < 144)
        note = self.js("const n = document.getElementById('detail-note'); return n.hidden ? '' : n.textContent")
        self.assertIn(f"of {options} of the 144 pairings", note)
        self.assertIn("--detail all", note)
        # A pairing without detail says how to get it; one with detail draws it.
        self.js("""const rows = [...document.querySelectorAll('table[data-name="overview"] tbody tr')];
            rows.find(tr => tr.lastChild.textContent === '').dispatchEvent(new MouseEvent('click'));""")
        missing = self.js("const m = document.getElementById('pairing-missing'); return m.hidden ? '' : m.textContent")
        self.assertIn("concord-report --pairings HGU95Av2_site", missing)
        self.assertEqual(self.js("return document.querySelectorAll('#curve-figure svg, #genes-size tr').length"), 0)
        self.js("""const s = document.getElementById('pairing-choice'); s.value = s.options[0].value;
            s.dispatchEvent(new Event('change'));""")
        self.assertTrue(self.js("return document.getElementById('pairing-missing').hidden"))
        self.assertEqual(self.js("return document.querySelectorAll('#curve-figure path.pog').length"), 1)
        self.assertEqual([e for e in self.driver.get_log("browser") if e["level"] == "SEVERE"], [])

    def test_usable_at_400_px(self):
        self.load(self.page, 400)
        self.assertLessEqual(self.js("return document.documentElement.scrollWidth"),
                             self.js("return document.documentElement.clientWidth"))
        widths = self.js("return [...document.querySelectorAll('.figure svg')].filter(s => !s.closest('[hidden]'))"
                         ".map(s => s.getBoundingClientRect().width)")
        self.assertTrue(all(100 < w <= 400 for w in widths), widths)
        self.driver.save_screenshot(os.path.join(ARTIFACTS, "report-400.png"))
        self.assertEqual([e for e in self.driver.get_log("browser") if e["level"] == "SEVERE"], [])

    def test_hostile_names_stay_text(self):
        self.load(self.hostile)
        self.assertIsNone(self.js("return window.pwned === undefined ? null : window.pwned"))
        self.assertEqual(self.js("return document.querySelectorAll('img, b').length"), 0)
        names = []
        for index in range(self.js("return document.getElementById('pairing-choice').options.length")):
            self.js("""const s = document.getElementById('pairing-choice'); s.value = s.options[arguments[0]].value;
                s.dispatchEvent(new Event('change'));""", index)
            names += self.column("genes at the chosen size", "GeneName1")
        self.assertIn(HOSTILE_GENE, names)
        self.assertIn(HOSTILE_SITE, self.js("return document.getElementById('pairing-lead').textContent"))
        self.assertEqual([e for e in self.driver.get_log("browser") if e["level"] == "SEVERE"], [])


def main():
    global REPORT, BUILD, FIXTURES, EXAMPLES, ARTIFACTS
    mode = sys.argv[1]
    try:
        if mode == "browser":
            import selenium  # noqa: F401
            if not (os.access("/usr/bin/chromium", os.X_OK) and os.access("/usr/bin/chromedriver", os.X_OK)):
                raise ImportError("chromium and chromium-driver")
    except ImportError as e:
        print(f"skipped: {e} missing (scripts/bootstrap installs it)")
        return 77
    if mode == "page":
        REPORT, BUILD, FIXTURES = sys.argv[2:5]
        suite = unittest.defaultTestLoader.loadTestsFromTestCase(Page)
    else:
        REPORT, EXAMPLES, FIXTURES, ARTIFACTS = sys.argv[2:6]
        os.makedirs(ARTIFACTS, exist_ok=True)
        suite = unittest.defaultTestLoader.loadTestsFromTestCase(Browser)
    return 0 if unittest.TextTestRunner(verbosity=2).run(suite).wasSuccessful() else 1


if __name__ == "__main__":
    sys.exit(main())
