"""The command line of concord-plot: what to read, what to draw and where, and
the one place where failures become a message and an exit status."""
import argparse
import json
import os
import re
import sys

from . import chance
from .curves import figure_data
from .layout import PER_PAGE, draw
from .maps import map_data
from .naming import panel_title, selection_label
from .reading import ReportError, parse_report, quoted
from .selection import Selection

PROG = "concord-plot"


def to_json(data):
    """JSON with each list of numbers on one line, so that a curve reads as a row."""
    text = json.dumps(data, indent=1, ensure_ascii=False, default=lambda column: column.tolist())
    return re.sub(r"\[\s+([-+.\deE,\s]+?)\s+\]", lambda m: "[" + " ".join(m.group(1).split()) + "]", text) + "\n"


def fail(message):
    print(f"{PROG}: {message}", file=sys.stderr)
    return 1


def read_input(name):
    """The input as a binary stream, and its name for messages."""
    if name == "-":
        return sys.stdin.buffer, "standard input"
    return open(name, "rb"), quoted(name)


def panel_numbers(text):
    """Panel numbers and ranges: "1,3-5" -> {1, 3, 4, 5}."""
    chosen = set()
    for item in text.split(","):
        first, _, last = item.partition("-")
        if not (first.isdigit() and (last.isdigit() or not _)) or int(first) < 1 or int(last or first) < int(first):
            raise argparse.ArgumentTypeError(f"{item!r} is not a panel number or range (such as 2 or 3-5)")
        chosen.update(range(int(first), int(last or first) + 1))
    return chosen


def parse_args(argv):
    parser = argparse.ArgumentParser(
        prog=PROG,
        description="Draws POG and PAG against 2L from a concord report: one panel per compared "
                    "pair of sample comparisons, one line per pairing, coloured by gene selection. "
                    "Given concord-chance's table it draws under the curves the POG and PAG expected "
                    "by chance and the 95% band of POG, for the first gene selection of the key or for "
                    "each that --measures names. Given concord-map's map it draws a square of four "
                    "quadrants for each pairing, coloured by SignedLog10P.")
    parser.add_argument("report", nargs="?", default="-",
                        help="the concord report, concord-chance table or concord-map map "
                             "(default: standard input)")
    parser.add_argument("-o", "--output", metavar="FILE",
                        help="the file to write; its extension .png, .svg or .pdf chooses the format")
    parser.add_argument("--format", choices=["png", "svg", "pdf"], help="the format, whatever FILE's extension")
    parser.add_argument("--no-pag", action="store_true", help="draw POG only (curves)")
    parser.add_argument("--scale", choices=["shared", "panel"], default="shared",
                        help="the colour scale of maps: the same for every square (shared, the default: "
                             "their colours compare), or each square's own, to its largest |SignedLog10P| "
                             "(panel: weak maps show their shape)")
    parser.add_argument("--columns", type=int, metavar="N", help="panels per row (default: 1 to 3)")
    parser.add_argument("--title", help="the figure's title (default: what the report compares)")
    parser.add_argument("--panels", type=panel_numbers, metavar="LIST",
                        help="draw only these panels, numbered in report order (such as 1,4-6)")
    parser.add_argument("--match", action="append", default=[], metavar="TEXT",
                        help="draw only the panels with TEXT in the name of an experiment, normalization "
                             "or sample pair (repeated: all of them)")
    parser.add_argument("--measures", metavar="LIST",
                        help="draw only these gene selections, separated by commas (such as p,fc)")
    parser.add_argument("--per-page", type=int, metavar="N",
                        help="panels per page of a PDF (default: %d)" % PER_PAGE)
    parser.add_argument("--list", action="store_true",
                        help="list the panels with their numbers on standard output instead of drawing")
    parser.add_argument("--json", action="store_true",
                        help="write the extracted curves or maps as JSON to standard output instead of drawing")
    args = parser.parse_args(argv)
    if args.columns is not None and args.columns < 1:
        parser.error("--columns must be at least 1")
    if args.per_page is not None and args.per_page < 1:
        parser.error("--per-page must be at least 1")
    if args.measures is not None:
        args.measures = {m.strip() for m in args.measures.split(",") if m.strip()}
        if not args.measures:
            parser.error("--measures names no gene selection")
    if not (args.json or args.list):
        if not args.output:
            parser.error("an output file is required: -o FILE (or --json)")
        if not args.format:
            ext = os.path.splitext(args.output)[1].lower().lstrip(".")
            if ext not in ("png", "svg", "pdf"):
                parser.error(f"cannot tell the format of {args.output!r}: name it .png, .svg or .pdf, "
                             "or give --format")
            args.format = ext
        if args.per_page is not None and args.format != "pdf":
            parser.error("--per-page needs a PDF: only a PDF has pages")
    return args


def list_panels(keys, selection):
    """One line per panel: its number, its title on one line, its gene selections."""
    panels = {}
    for key in keys:
        panels.setdefault((key[0:3], key[4:7]), {})[selection_label(key)] = None  # once for a map's quadrants
    return "".join(f"{selection.numbers[sides]}\t{panel_title(*sides).replace(chr(10), ' · ')}\t"
                   f"{', '.join(labels)}\n" for sides, labels in panels.items())


def main(argv):
    args = parse_args(argv)
    try:
        stream, source = read_input(args.report)
        selection = Selection(args.panels, args.match, args.measures)
        listed = []
        # A list needs the names of the pairings only, not their rows.
        keep = (lambda key: selection(key) and listed.append(key)) if args.list else selection
        with stream:
            form, pairings = parse_report(stream, source, keep)
        selection.check(source)
        if args.list:
            sys.stdout.write(list_panels(listed, selection))
            sys.stdout.flush()
            return 0
        data = map_data(form, pairings, source) if form.is_map else figure_data(form, pairings)
        if args.title is not None:
            data["title"] = args.title
        if args.json:
            sys.stdout.write(to_json(data))
            sys.stdout.flush()
        else:
            overlaid = chance.overlaid(data["selections"], args.measures is not None)
            draw(data, args.output, args.format, not args.no_pag, args.columns, args.per_page or PER_PAGE, overlaid,
                 args.scale)
    except ReportError as e:
        return fail(str(e))
    except BrokenPipeError:
        # Keep the interpreter's own final flush from failing again on the closed pipe.
        os.dup2(os.open(os.devnull, os.O_WRONLY), sys.stdout.fileno())
        return fail("error writing standard output: Broken pipe")
    except OSError as e:
        return fail(f"{quoted(e.filename)}: {e.strerror}" if e.filename else f"error: {e.strerror or e}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
