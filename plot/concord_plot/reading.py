"""Reading: the tab-separated tables concord-plot draws, checked whole and kept
as arrays of the drawn columns.

The input is read a block of whole lines at a time; a block's rows are checked
and converted a column at once by numpy, and a block the fast way refuses is read
again row by row, which names the first wrong line.
"""
import math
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

# The six measures of concord, in its order, keep one colour in every figure so that
# figures of different runs compare at a glance; p-value rankings are cool, fold-change


class ReportError(Exception):
    """A report that cannot be plotted; the message names the place."""


class Form:
    """Where a kind of input keeps what is drawn: its header and the columns of 2L,
    POG, PAG and, in concord-chance's tables, the chance baseline."""

    def __init__(self, header, two_l, pog, pag, chance=()):
        self.width = len(header)
        self.two_l = two_l
        self.values = [pog, pag, *chance]
        self.names = [header[i] for i in [two_l] + self.values]


REPORT = Form(HEADER, 8, 13, 14)
CHANCE = Form(CHANCE_HEADER, 9, 14, 15, chance=(20, 21, 22, 23))


def form_of(header):
    """The form a header line announces: concord's report, concord-chance's full
    table, or its summary (the same columns, then PValue, Fold and maybe more)."""
    if header == HEADER:
        return REPORT
    if header == CHANCE_HEADER:
        return CHANCE
    if header[:len(CHANCE_HEADER)] == CHANCE_HEADER and header[len(CHANCE_HEADER):][:2] == ["PValue", "Fold"]:
        return Form(header, CHANCE.two_l, *CHANCE.values[:2], chance=CHANCE.values[2:])
    return None


class Pairing:
    """The drawn columns of one pairing's rows, gathered block by block as arrays
    rather than as a Python object per row, so that a report of a million rows
    stays small."""

    def __init__(self, form):
        self.parts = [[] for _ in range(1 + len(form.values))]  # 2L, then the values

    def add(self, columns, start, end):
        for part, column in zip(self.parts, columns):
            part.append(column[start:end])

    def columns(self):
        """The whole columns, once: the blocks are let go."""
        import numpy
        parts, self.parts = self.parts, None
        return [numpy.concatenate(part) for part in parts]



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
    (the bytes of the first eight fields), 2L and the drawn values; None when a row
    is wrong or unusual (row_columns() then takes the rows one by one)."""
    import numpy
    buf = numpy.frombuffer(chunk, numpy.uint8)
    ends = numpy.flatnonzero(buf == 10)
    bounds = fields(buf, ends, form)
    if bounds is None:
        return None
    first, last = bounds
    two_l = numbers(buf, first[:, form.two_l], last[:, form.two_l], numpy.int64)
    values = [numbers(buf, first[:, i], last[:, i], numpy.float64) for i in form.values]
    if two_l is None or any(v is None for v in values) or two_l.min() <= 0 \
            or not all(numpy.isfinite(v).all() for v in values):
        return None
    keys = list(map(chunk.__getitem__, map(slice, first[:, 0].tolist(), last[:, 7].tolist())))
    return keys, two_l, values


def row_columns(row, form):
    """block_columns() of one row (without its newline), done the plain way; raises
    what is wrong with it."""
    cells = row.split(b"\t")
    if len(cells) != form.width:
        raise ValueError(f"{len(cells)} fields, expected {form.width}")
    try:
        two_l = int(cells[form.two_l])
        values = [float(cells[i]) for i in form.values]
    except ValueError:
        raise ValueError(f"{', '.join(form.names[:-1])} or {form.names[-1]} is not a number") from None
    if not 0 < two_l < 1 << 63 or not all(map(math.isfinite, values)):
        raise ValueError(f"{form.names[0]} must be positive and {', '.join(form.names[1:])} finite")
    return b"\t".join(cells[:8]), two_l, values


def rows_one_by_one(chunk, form, source, number):
    """block_columns() of a block that it refused: the first wrong row fails with
    its line number; rows the fast way found merely unusual are converted."""
    import numpy
    keys, two_l, values = [], [], [[] for _ in form.values]
    for offset, row in enumerate(chunk[:-1].split(b"\n")):
        try:
            key, length, row_values = row_columns(row, form)
        except ValueError as e:
            raise ReportError(f"{source}: line {number + offset}: {e}") from None
        keys.append(key)
        two_l.append(length)
        for column, value in zip(values, row_values):
            column.append(value)
    return keys, numpy.array(two_l, numpy.int64), [numpy.array(v, numpy.float64) for v in values]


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
    draw, in report order: a list of (pairing key of eight texts, Pairing).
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
    form = form_of(header.rstrip(b"\n").decode("utf-8", "replace").split("\t"))
    if form is None:
        raise ReportError(f"{source}: line 1 is not the header of a concord report")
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
                    stored[key] = keep is None or keep(text)
                    if stored[key]:
                        pairings[key] = (text, Pairing(form))
                current = pairings.get(key)
            if current is not None:
                current[1].add([columns[1], *columns[2]], start, end)
        number += len(keys)
    if number == 2:
        raise ReportError(f"{source}: the report has no rows: nothing to plot")
    return form, list(pairings.values())
