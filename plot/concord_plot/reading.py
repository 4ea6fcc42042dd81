"""Reading: the tab-separated tables concord-plot draws, checked whole and kept
as arrays of the drawn columns.

The input is read a block of whole lines at a time; a block's rows are checked
and converted a column at once by numpy, and a block the fast way refuses is read
again row by row, which names the first wrong line.
"""
import math
import os
import warnings
from itertools import compress
from operator import ne

HEADER = ["Experiment1", "Normalization1", "SamplePair1", "GeneSelection1",
          "Experiment2", "Normalization2", "SamplePair2", "GeneSelection2",
          "2L", "UU", "DD", "UU_DD", "UD_DU", "POG", "PAG"]
# concord-chance's full table: the report's pairing, its counts and percentages with
# n before them, the lengths of the four ranked lists, then what chance gives.
CHANCE_HEADER = HEADER[:8] + ["n"] + HEADER[8:] + ["U1", "D1", "U2", "D2", "ExpectedPOG", "ExpectedPAG",
                                                   "POGLow95", "POGHigh95"]
# concord-map's map: the pairing and the quadrant, then one cell of the quadrant's grid.
MAP_HEADER = HEADER[:8] + ["Quadrant", "N", "I", "J", "Overlap", "Expected", "SignedLog10P"]
QUADRANTS = ("UU", "DD", "UD", "DU")
# The tables of the companions that hold neither curves nor a map, told apart by the
# columns after the pairing's eight.
UNDRAWN = [(["n", "2L", "Directions"], "a gene list of concord-genes"),
           (["Quadrant", "N", "Cells"], "the summary of concord-map (the best cell of each quadrant)")]


class ReportError(Exception):
    """A report that cannot be plotted; the message names the place."""


CONTROL_NAMES = ["NUL", "SOH", "STX", "ETX", "EOT", "ENQ", "ACK", "a", "b", "t", "n", "v", "f", "r", "SO", "SI",
                 "DLE", "DC1", "DC2", "DC3", "DC4", "NAK", "SYN", "ETB", "CAN", "EM", "SUB", "ESC", "FS", "GS",
                 "RS", "US"]


def quoted(name):
    """A path in the quoted form the other tools' messages give it, so that a message
    stays one line whatever bytes the name holds: in double quotes, '"' and '\\'
    escaped, control characters by their names (\\n, \\ESC, \\DEL), bytes above 127
    by their decimal code, and "\\&" where the next character would extend an escape."""
    out, pending = ['"'], None
    for code in os.fsencode(name):
        if (pending == "decimal" and 48 <= code <= 57) or (pending == "shift out" and code == 72):
            out.append("\\&")
        pending = None
        if code in (34, 92):
            out.append("\\" + chr(code))
        elif 32 <= code <= 126:
            out.append(chr(code))
        elif code < 32:
            out.append("\\" + CONTROL_NAMES[code])
            pending = "shift out" if code == 14 else None
        elif code == 127:
            out.append("\\DEL")
        else:
            out.append(f"\\{code}")
            pending = "decimal"
    return "".join(out) + '"'


class Form:
    """Where a kind of input keeps what is drawn: its header, the columns of whole
    numbers (2L; a map's N, I and J) and of reals (POG, PAG and in concord-chance's
    tables the chance baseline; a map's Overlap, Expected and SignedLog10P). Rows
    are grouped by their first `key_width` fields: the pairing, and in a map also
    the quadrant, whose texts `kinds` allows."""

    def __init__(self, header, integers, values, least=1, key_width=8, kinds=None):
        self.width = len(header)
        self.integers, self.values = list(integers), list(values)
        self.least = least  # of the whole numbers
        self.key_width, self.kinds = key_width, kinds
        self.names = [header[i] for i in self.integers + self.values]
        self.is_map = kinds is not None

    def bounds(self):
        """What the whole numbers and reals of a row must be, in words."""
        integers = ", ".join(self.names[:len(self.integers)])
        bound = "must be positive" if self.least > 0 else "must not be negative"
        return f"{integers} {bound} and {', '.join(self.names[len(self.integers):])} finite"


REPORT = Form(HEADER, [8], [13, 14])
CHANCE = Form(CHANCE_HEADER, [9], [14, 15, 20, 21, 22, 23])
MAP = Form(MAP_HEADER, [9, 10, 11], [12, 13, 14], least=0, key_width=9, kinds=QUADRANTS)


def form_of(header, source):
    """The form a header line announces: concord's report, concord-chance's full
    table or its summary (the same columns, then PValue, Fold and maybe more), or
    concord-map's map. Fails on any other header, saying what a companion's table
    that holds nothing to draw is."""
    if header == HEADER:
        return REPORT
    if header == CHANCE_HEADER:
        return CHANCE
    if header[:len(CHANCE_HEADER)] == CHANCE_HEADER and header[len(CHANCE_HEADER):][:2] == ["PValue", "Fold"]:
        return Form(header, CHANCE.integers, CHANCE.values)
    if header == MAP_HEADER:
        return MAP
    for columns, what in UNDRAWN:
        if header[:8] == HEADER[:8] and header[8:8 + len(columns)] == columns:
            raise ReportError(f"{source}: {what}: nothing to draw (concord-plot draws the report of concord, "
                              "the table of concord-chance and the map of concord-map)")
    raise ReportError(f"{source}: line 1 is not the header of a concord report")


class Pairing:
    """The drawn columns of one pairing's rows, gathered block by block as arrays
    rather than as a Python object per row, so that a report of a million rows
    stays small."""

    def __init__(self, form):
        self.parts = [[] for _ in form.names]

    def add(self, columns, start, end):
        for part, column in zip(self.parts, columns):
            part.append(column[start:end])

    def columns(self):
        """The whole columns, once: the blocks are let go."""
        import numpy
        parts, self.parts = self.parts, None
        return [numpy.concatenate(part) for part in parts]


# The bytes of a plain decimal number, and the separator numbers() puts after each.
NUMBER_BYTES = [byte in b" 0123456789.eE+-" for byte in range(256)]

# Bytes read at a time: rows are checked and converted a block at a time, a column
# at once, by numpy rather than row by row in Python.
BLOCK = 1 << 22


def fields(buf, ends, form):
    """Where each field of each row of a block starts and ends: two arrays of
    rows x columns; None unless every row has the form's number of fields."""
    import numpy
    tabs = numpy.flatnonzero(buf == 9)
    rows, width = len(ends), form.width
    if len(tabs) != rows * (width - 1):
        return None
    tabs = tabs.reshape(rows, width - 1)
    starts = numpy.concatenate(([0], ends[:-1] + 1))
    # With the right total, every row has its share when each row's share lies in it.
    if width > 1 and (numpy.any(tabs[:, 0] < starts) or numpy.any(tabs[:, -1] > ends)):
        return None
    return numpy.column_stack((starts, tabs + 1)), numpy.column_stack((tabs, ends))


def numbers(buf, first, last, dtype):
    """The numbers in the fields [first, last) of buf, one per field; None unless
    each field is plainly one decimal number (others go the plain way)."""
    import numpy
    lengths = last - first + 1  # with the tab or newline after the field
    if lengths.min() < 2:
        return None
    offsets = numpy.cumsum(lengths) - lengths
    text = buf[numpy.arange(offsets[-1] + lengths[-1]) + numpy.repeat(first - offsets, lengths)]
    text[offsets + lengths - 1] = 32
    # numpy's reader stops quietly at what it cannot read and takes any run of
    # blanks as one: allow only fields of digits with at most one point and one
    # exponent and signs only in front of a number or its exponent, one blank after
    # each, and end with a number of our own that must be read.
    if not numpy.asarray(NUMBER_BYTES)[text].all() or numpy.count_nonzero(text == 32) != len(first):
        return None
    before = numpy.concatenate(([32], text[:-1]))[(text == 43) | (text == 45)]
    if not ((before == 32) | (before == 69) | (before == 101)).all():
        return None
    for marks in (text == 46, (text == 69) | (text == 101)):
        if numpy.add.reduceat(marks.astype(numpy.int32), offsets).max() > 1:
            return None
    with warnings.catch_warnings():
        warnings.simplefilter("ignore")  # the short result below says it all
        values = numpy.fromstring(text.tobytes() + b"0", dtype=dtype, sep=" ")
    return values[:-1] if len(values) == len(first) + 1 else None


def block_columns(chunk, form):
    """The columns of a block of whole rows (ending in a newline): the pairing keys
    (the bytes of the first key_width fields) and the drawn columns, whole numbers
    first; None when a row is wrong or unusual (row_columns() then takes the rows
    one by one)."""
    import numpy
    buf = numpy.frombuffer(chunk, numpy.uint8)
    ends = numpy.flatnonzero(buf == 10)
    bounds = fields(buf, ends, form)
    if bounds is None:
        return None
    first, last = bounds
    integers = [numbers(buf, first[:, i], last[:, i], numpy.int64) for i in form.integers]
    values = [numbers(buf, first[:, i], last[:, i], numpy.float64) for i in form.values]
    if any(v is None for v in integers + values) or any(v.min() < form.least for v in integers) \
            or not all(numpy.isfinite(v).all() for v in values):
        return None
    keys = list(map(chunk.__getitem__, map(slice, first[:, 0].tolist(), last[:, form.key_width - 1].tolist())))
    return keys, integers + values


def row_columns(row, form):
    """block_columns() of one row (without its newline), done the plain way; raises
    what is wrong with it."""
    cells = row.split(b"\t")
    if len(cells) != form.width:
        raise ValueError(f"{len(cells)} fields, expected {form.width}")
    try:
        integers = [int(cells[i]) for i in form.integers]
        values = [float(cells[i]) for i in form.values]
    except ValueError:
        raise ValueError(f"{', '.join(form.names[:-1])} or {form.names[-1]} is not a number") from None
    if not all(form.least <= v < 1 << 63 for v in integers) or not all(map(math.isfinite, values)):
        raise ValueError(form.bounds())
    return b"\t".join(cells[:form.key_width]), integers + values


def rows_one_by_one(chunk, form, source, number):
    """block_columns() of a block that it refused: the first wrong row fails with
    its line number; rows the fast way found merely unusual are converted."""
    import numpy
    keys, columns = [], [[] for _ in form.names]
    for offset, row in enumerate(chunk[:-1].split(b"\n")):
        try:
            key, row_values = row_columns(row, form)
        except ValueError as e:
            raise ReportError(f"{source}: line {number + offset}: {e}") from None
        keys.append(key)
        for column, value in zip(columns, row_values):
            column.append(value)
    count = len(form.integers)
    return keys, [numpy.array(v, numpy.int64 if i < count else numpy.float64) for i, v in enumerate(columns)]


def blocks(stream):
    """The input after its header in blocks of whole lines, each ending in a newline
    (one is added to a last line without)."""
    rest = b""
    while chunk := stream.read(BLOCK):
        cut = chunk.rfind(b"\n") + 1
        if cut == 0:
            rest += chunk
            continue
        yield rest + chunk[:cut]
        rest = chunk[cut:]
    if rest:
        yield rest + b"\n"


def parse_report(stream, source, keep=None):
    """Reads a report from a binary stream and returns its form and the pairings to
    draw, in report order: a list of (pairing key of eight texts, or nine with a
    map's quadrant, Pairing).
    keep(key), when given, tells once per pairing whether to store it; the rows of
    the others are checked but not kept."""
    try:
        import numpy  # noqa: F401  (only to tell a missing numpy apart)
    except ImportError:
        raise ReportError("reading needs numpy (Debian: apt-get install python3-numpy)") from None
    header = stream.readline()
    if not header:
        raise ReportError(f"{source}: empty input: no concord report received (concord always writes "
                          "a header line, so the concord run failed: see its error message)")
    form = form_of(header.rstrip(b"\n").decode("utf-8", "replace").split("\t"), source)
    pairings, stored = {}, {}
    last_key, current = None, None
    number = 2  # of the block's first line
    for chunk in blocks(stream):
        columns = block_columns(chunk, form) or rows_one_by_one(chunk, form, source, number)
        keys = columns[0]
        # Runs of rows of one pairing: concord writes a pairing's rows together.
        starts = [0, *compress(range(1, len(keys)), map(ne, keys[1:], keys[:-1])), len(keys)]
        for start, end in zip(starts, starts[1:]):
            key = keys[start]
            if key != last_key:
                last_key = key
                if key not in stored:
                    text = tuple(key.decode("utf-8", "replace").split("\t"))
                    if form.kinds is not None and text[-1] not in form.kinds:
                        raise ReportError(f"{source}: line {number + start}: {MAP_HEADER[8]} {text[-1]!r} is "
                                          f"not one of {', '.join(form.kinds)}")
                    stored[key] = keep is None or keep(text)
                    if stored[key]:
                        pairings[key] = (text, Pairing(form))
                current = pairings.get(key)
            if current is not None:
                current[1].add(columns[1], start, end)
        number += len(keys)
    if number == 2:
        raise ReportError(f"{source}: the report has no rows: nothing to plot")
    return form, list(pairings.values())
