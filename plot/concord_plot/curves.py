"""Curves: POG and PAG against 2L on a logarithmic axis, one panel per compared
pair of sample comparisons, one line per pairing coloured by its gene-selection
measure."""
import math

from . import chance
from .naming import in_measure_order, panel_title, selection_label, what_differs
from .style import DPI, colours_for, literal

PANEL_WIDTH, PANEL_HEIGHT = 5.0, 3.9
# Slices of a panel's x axis for decimate(): four per pixel of a PNG, so that the
# curves keep their look in an image and when a PDF or SVG is zoomed in fourfold.
DECIMATION_SLICES = int(4 * PANEL_WIDTH * DPI)


def figure_data(form, pairings):
    """Groups the pairings into panels by compared pair, in report order."""
    panels = {}
    selections = []
    for key, pairing in pairings:
        side1, side2 = key[0:3], key[4:7]
        label = selection_label(key)
        if label not in selections:
            selections.append(label)
        panel = panels.setdefault((side1, side2), {"title": panel_title(side1, side2), "curves": []})
        columns = pairing.columns()
        curve = {"selection": label, "2L": columns[0]}
        curve.update(zip(form.names[1:], columns[1:]))
        panel["curves"].append(curve)
    selections = in_measure_order(selections)
    kinds = {what_differs(key) for key, _ in pairings}
    kind = kinds.pop() if len(kinds) == 1 else None
    title = f"Gene-list agreement between {kind}" if kind else "Gene-list agreement"
    return {"title": title, "selections": selections, "panels": list(panels.values())}


def decimate(xs, series, lo, hi, slices):
    """What to draw of a curve on a log x axis from lo to hi: in each of `slices`
    equal slices of the axis, its first and last point and the lowest and highest
    point of every series, in their order (all points when that would not save
    much). A line through them covers the same pixels as the line through all
    points as long as a slice is no wider than a pixel. A curve that does not run
    left to right is kept whole. Returns an index for numpy arrays."""
    import numpy
    if len(xs) <= 4 * slices or numpy.any(xs[1:] < xs[:-1]):
        return slice(None)
    scale = slices / max(math.log(hi / lo), 1e-12)
    slot = numpy.floor((numpy.log(xs) - math.log(lo)) * scale).astype(numpy.int64)
    starts = numpy.concatenate(([0], numpy.flatnonzero(numpy.diff(slot)) + 1))
    ends = numpy.concatenate((starts[1:], [len(xs)])) - 1
    keep = [starts, ends]
    for ys in series:
        # Ordered by slot, then value: each slot keeps its place, lowest first.
        order = numpy.lexsort((ys, slot))
        keep += [order[starts], order[ends]]
    return numpy.unique(numpy.concatenate(keep))


class Curves:
    """What layout.Pages draws for a figure of curves: the panels, their size, the
    key below them, and each panel."""

    size = (PANEL_WIDTH, PANEL_HEIGHT)
    share_y = True

    def __init__(self, data, with_pag, overlaid=None):
        from matplotlib.lines import Line2D
        self.units = data["panels"]
        self.colours = colours_for(data["selections"])
        self.with_pag = with_pag
        # The gene selections that get the chance overlay: all unless chosen.
        self.overlaid = set(data["selections"]) if overlaid is None else overlaid
        self.measures = [Line2D([], [], label=literal(s), color=self.colours[s], linewidth=2.2)
                         for s in data["selections"]]
        self.styles = [Line2D([], [], label="POG: same direction", color="black", linewidth=1.6)]
        if with_pag:
            self.styles.append(Line2D([], [], label="PAG: opposite directions", color="black", linewidth=1.1,
                                      linestyle="--"))
        if chance.in_figure(data):
            self.styles += chance.key_entries(with_pag, self.overlaid, data["selections"])
        self.styles.append(Line2D([], [], label="end: shortest list or limit", color="black", linestyle="",
                                  marker="o", markersize=4))

    def key_height(self, ncols):
        rows = [math.ceil(len(self.measures) / self.measure_columns(ncols)), len(self.styles)]
        # Side by side, or in a figure of one column one above the other.
        return 0.45 + 0.22 * max(rows) if ncols > 1 else 0.9 + 0.22 * sum(rows)

    def measure_columns(self, ncols):
        return min(len(self.measures), 2 * ncols - 1 if ncols > 1 else 2)

    def key(self, fig, cell, ncols):
        """The key row: gene selections on the left, line styles on the right; in a
        figure of one column, which is too narrow for both, the styles below.
        Returns each legend with the share of the figure's width it has."""
        parts = [(self.measures, "gene selection (colour)", self.measure_columns(ncols)),
                 (self.styles, "line style", 1)]
        if ncols > 1:
            cells, shares = cell.subgridspec(1, 2, width_ratios=[3, 2]), [3 / 5, 2 / 5]
        else:
            rows = [math.ceil(len(handles) / columns) for handles, _, columns in parts]
            cells, shares = cell.subgridspec(2, 1, height_ratios=[0.45 + 0.22 * r for r in rows]), [1, 1]
        legends = []
        for part, (handles, heading, columns), share in zip(cells, parts, shares):
            key = fig.add_subplot(part)
            key.axis("off")
            legends.append((key.legend(handles=handles, loc="center", ncol=columns, title=heading, fontsize=9,
                                       title_fontsize=9, frameon=False), share))
        return legends

    def draw(self, ax, panel, index, ncols, count):
        from matplotlib.ticker import FuncFormatter, LogLocator, NullLocator
        lo = min(curve["2L"].min() for curve in panel["curves"])
        hi = max(curve["2L"].max() for curve in panel["curves"])
        ends = []
        for curve in panel["curves"]:
            colour = self.colours[curve["selection"]]
            drawn = ["POG", "PAG"] if self.with_pag else ["POG"]
            overlay = chance.has_overlay(curve) and curve["selection"] in self.overlaid
            if overlay:
                drawn += chance.COLUMNS if self.with_pag else chance.COLUMNS[:-1]
            kept = decimate(curve["2L"], [curve[name] for name in drawn], lo, hi, DECIMATION_SLICES)
            xs = curve["2L"][kept]
            ys = {name: curve[name][kept] for name in drawn}
            if overlay:
                chance.draw_under(ax, xs, ys, colour)
            ax.plot(xs, ys["POG"], color=colour, linewidth=1.6)
            # Marking each curve's last point shows where the shortest ranked list or
            # the selection limit ended it, and keeps a curve of one point visible.
            ends.append((xs[-1], ys["POG"][-1], 3.5, colour))
            if self.with_pag:
                ax.plot(xs, ys["PAG"], color=colour, linewidth=1.1, linestyle="--")
                ends.append((xs[-1], ys["PAG"][-1], 2.5, colour))
        x, y, size, colour = zip(*ends)
        ax.scatter(x, y, s=[d * d for d in size], c=colour, edgecolors=colour, linewidths=1.0, zorder=2.5)
        ax.set_xscale("log")
        # The x range as matplotlib would choose it (a margin of 5% each side), set
        # here because the axes are reused from page to page.
        margin = (hi / lo) ** 0.05 if hi > lo else 2
        ax.set_xlim(lo / margin, hi * margin)
        # Decades alone leave a narrow range with one tick or none: label 1, 2, 5 there.
        ax.xaxis.set_major_locator(LogLocator(subs=(1, 2, 5)) if hi / lo < 300 else LogLocator())
        ax.xaxis.set_major_formatter(FuncFormatter(lambda value, _: f"{value:g}"))
        ax.set_ylim(-2, 102)
        ax.grid(True, which="major", alpha=0.35)
        # The faint lines at 2, 3, ... 9 times each power of ten: one collection, as
        # minor ticks cost a tick object each and dominate the drawing of large files.
        ax.xaxis.set_minor_locator(NullLocator())
        left, right = ax.get_xlim()
        major = ax.xaxis.get_major_locator().tick_values(left, right)
        minor = [x for x in LogLocator(subs=range(2, 10)).tick_values(left, right)
                 if left <= x <= right and not any(math.isclose(x, m) for m in major)]
        ax.vlines(minor, 0, 1, transform=ax.get_xaxis_transform(), colors="#b0b0b0", linewidth=0.8, alpha=0.12,
                  zorder=0.5)
        # A title placed outright: matplotlib would otherwise measure the axes to
        # keep it clear of top ticks, which there are none of, on every draw.
        ax.set_title(literal(panel["title"]), fontsize=9.5, y=1.0)
        ax.set_ylabel("% of the 2L selected genes" if index % ncols == 0 else "")
        ax.set_xlabel("2L: genes selected (both directions, log scale)" if index + ncols >= count else "")
