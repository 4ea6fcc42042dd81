"""Maps: concord-map's rank-rank overlap maps, one square of four quadrants per
pairing and gene selection.

Side 1's ranking runs along x from its most up gene (left) to its most down
(right), side 2's along y from most up (bottom) to most down (top): UU, where
both sides are most up, is the bottom left corner, DD the top right, and the
discordant quadrants UD (side 1 up, side 2 down) and DU the other two. Each list
takes half its axis whatever its length; a cell spans the ranks between its grid
point and the one before, so a cell is as wide as its ranks, except the last one
of a list cut by concord-map's --max, which jumps to the list's end and is drawn
one step wide. SignedLog10P is coloured on a diverging scale centred on 0
(enrichment red, depletion blue), the same for every square of the figure, or
with --scale panel each square's own, up to its largest |SignedLog10P| (written
in its title), and the cell of greatest |SignedLog10P| of each quadrant is
marked with its value. The quadrants' names stand outside the square, beside
its corners, where no cell can hide them."""
from .style import MAP_COLOURMAP as COLOURS, literal
from .naming import in_measure_order, panel_title, selection_label, what_differs
from .reading import QUADRANTS, ReportError

# Where each quadrant lies: the direction of side 1 (x) and of side 2 (y).
SIDES = {"UU": ("up", "up"), "DD": ("down", "down"), "UD": ("up", "down"), "DU": ("down", "up")}
# The columns of a quadrant's rows as Pairing.columns() gives them.
N, I, J, OVERLAP, EXPECTED, SIGNED = range(6)

SQUARE_WIDTH, SQUARE_HEIGHT = 4.6, 4.9  # inches, with the square's title and axis labels


def quadrant_grid(columns, where):
    """The grid of one quadrant's rows: its I and J values (ascending), the
    SignedLog10P of each cell (a row per I) and the best cell. Fails unless the
    rows are every I with every J once."""
    import numpy
    i_values, j_values = numpy.unique(columns[I]), numpy.unique(columns[J])
    cell = numpy.searchsorted(i_values, columns[I]) * len(j_values) + numpy.searchsorted(j_values, columns[J])
    if len(cell) != len(i_values) * len(j_values) or len(numpy.unique(cell)) != len(cell):
        raise ReportError(f"{where}: the rows are not a grid of cells, each I with each J once "
                          f"({len(cell)} rows for {len(i_values)} I and {len(j_values)} J)")
    if min(i_values[0], j_values[0]) < 1:
        raise ReportError(f"{where}: I and J must be positive")
    if columns[N].min() != columns[N].max():
        raise ReportError(f"{where}: N differs between the rows of a quadrant")
    signed = numpy.empty(len(cell))
    signed[cell] = columns[SIGNED]
    overlap = numpy.empty(len(cell))
    overlap[cell] = columns[OVERLAP]
    # The first cell of greatest |SignedLog10P| in the map's order (I, then J).
    best = int(numpy.argmax(numpy.abs(signed)))
    row, column = divmod(best, len(j_values))
    return {"N": int(columns[N][0]), "I": i_values, "J": j_values,
            "SignedLog10P": signed.reshape(len(i_values), len(j_values)),
            "best": {"I": int(i_values[row]), "J": int(j_values[column]), "Overlap": int(overlap[best]),
                     "SignedLog10P": float(signed[best])}}


def map_data(form, pairings, source):
    """Groups the quadrants into maps by pairing and the maps into panels by
    compared pair, in the table's order; quadrants in the order UU, DD, UD, DU."""
    panels, maps, selections = {}, {}, []
    for key, pairing in pairings:
        pair, quadrant = key[:8], key[8]
        side1, side2 = key[0:3], key[4:7]
        label = selection_label(key)
        if label not in selections:
            selections.append(label)
        panel = panels.setdefault((side1, side2), {"title": panel_title(side1, side2), "maps": []})
        if pair not in maps:
            maps[pair] = {"selection": label, "N": None, "quadrants": {}}
            panel["maps"].append(maps[pair])
        where = f"{source}: {quadrant} of {' '.join(pair)}"
        grid = quadrant_grid(pairing.columns(), where)
        if maps[pair]["N"] not in (None, grid["N"]):
            raise ReportError(f"{where}: N differs from the pairing's other quadrants")
        maps[pair]["N"] = grid.pop("N")
        maps[pair]["quadrants"][quadrant] = grid
    for chart in maps.values():
        chart["quadrants"] = {q: chart["quadrants"][q] for q in QUADRANTS if q in chart["quadrants"]}
    kinds = {what_differs(pair) for pair in maps}
    kind = kinds.pop() if len(kinds) == 1 else None
    title = f"Rank-rank overlap maps between {kind}" if kind else "Rank-rank overlap maps"
    return {"title": title, "selections": in_measure_order(selections), "panels": list(panels.values())}


def places(values):
    """Where a list's grid points lie along its half of an axis, from 0 (the list's
    top) to 1 (its end), with 0 first: proportional to rank, but a last jump longer
    than the grid's step (a list cut by --max) drawn one step wide."""
    import numpy
    edges = numpy.concatenate(([0], values)).astype(float)
    if len(values) > 1 and edges[-1] - edges[-2] > edges[1]:
        edges[-1] = edges[-2] + edges[1]
    return edges / edges[-1]


class Maps:
    """What layout.Pages draws for a figure of maps: a square per pairing and
    gene selection, their size, the colour key, and each square."""

    size = (SQUARE_WIDTH, SQUARE_HEIGHT)
    share_y = False

    def __init__(self, data, scale="shared"):
        """scale: "shared", one colour scale for every square, or "panel", each
        square's own."""
        self.per_panel = scale == "panel"
        charts = [(panel, chart) for panel in data["panels"] for chart in panel["maps"]]
        # The key's scale: the figure's, or with a scale per square, a share of each square's largest.
        self.norm = centred(1.0 if self.per_panel else largest_value([chart for _, chart in charts]))
        self.units = []
        for panel, chart in charts:
            title = f"{panel['title']}\ngene selection {chart['selection']} \u00b7 N = {chart['N']}"
            norm = self.norm
            if self.per_panel:
                largest = largest_value([chart])
                title += f" \u00b7 scale \u00b1{largest:.3g}"
                norm = centred(largest)
            self.units.append({"title": title, "map": chart, "norm": norm})

    def key_height(self, ncols):
        return 1.2

    def key(self, fig, cell, ncols):
        """The colour key: a bar of SignedLog10P centred on 0."""
        from matplotlib.cm import ScalarMappable
        holder = fig.add_subplot(cell)
        holder.axis("off")
        bar = holder.inset_axes([0.15, 0.62, 0.7, 0.2])
        colour_bar = fig.colorbar(ScalarMappable(self.norm, COLOURS), cax=bar, orientation="horizontal")
        # Short lines: in one column the bar sits off the figure's centre, beside
        # the square's axis label, and a long line would be cut at the right.
        what = "SignedLog10P"
        if self.per_panel:
            colour_bar.set_ticks([-1, -0.5, 0, 0.5, 1], labels=["\u2212max", "\u2212max/2", "0", "max/2", "max"])
            what = "SignedLog10P to each square's own max, its largest\n|SignedLog10P| (in its title)"
        label = bar.set_xlabel(f"{what}: \u2212log10 p of enrichment (red),\n"
                               "log10 p of depletion (blue); \u25cb the cell of greatest\n"
                               "|SignedLog10P| of each quadrant, with its value",
                               fontsize=9)
        return [(label, 1)]

    def draw(self, ax, unit, index, ncols, count):
        from matplotlib.ticker import NullLocator
        chart = unit["map"]
        ax.set_xlim(0, 2)
        ax.set_ylim(0, 2)
        ax.set_aspect("equal")
        ticks = {"x": [], "y": []}
        for quadrant, (side1, side2) in SIDES.items():
            grid = chart["quadrants"].get(quadrant)
            # Up lists run from 0 to 1 of their axis, down lists from 2 back to 1.
            corner = (0.5 if side1 == "up" else 1.5, 0.5 if side2 == "up" else 1.5)
            if grid is None:
                ax.text(*corner, f"{quadrant}\nno genes", ha="center", va="center", fontsize=8, color="#707070")
                continue
            xs, ys = places(grid["I"]), places(grid["J"])
            xs = xs if side1 == "up" else 2 - xs
            ys = ys if side2 == "up" else 2 - ys
            ax.pcolormesh(xs, ys, grid["SignedLog10P"].T, cmap=COLOURS, norm=unit["norm"], rasterized=True)
            ticks["x"].append((side1, xs, grid["I"]))
            ticks["y"].append((side2, ys, grid["J"]))
            # Beside the square's corner, level with its edge: inside it, the best
            # cell of a quadrant at the top of both lists would hide the name. No
            # tick stands that near a list's top (rank_ticks).
            left = side1 == "up"
            ax.annotate(quadrant, (0 if left else 1, 0 if side2 == "up" else 1), xycoords="axes fraction",
                        xytext=(-3 if left else 3, 0), textcoords="offset points", fontsize=8, fontweight="bold",
                        ha="right" if left else "left", va="bottom" if side2 == "up" else "top", color="#404040")
            best = grid["best"]
            k, m = list(grid["I"]).index(best["I"]), list(grid["J"]).index(best["J"])
            spot = ((xs[k] + xs[k + 1]) / 2, (ys[m] + ys[m + 1]) / 2)
            ax.plot(*spot, marker="o", markersize=7, markerfacecolor="none", markeredgecolor="black",
                    markeredgewidth=1.2, zorder=3)
            # The value is written toward the middle of its quadrant, away from the
            # other quadrants' marks and from the edges.
            towards = (1 if spot[0] < corner[0] else -1, 1 if spot[1] < corner[1] else -1)
            ax.annotate(f"{best['SignedLog10P']:.3g}", spot, xytext=(7 * towards[0], 7 * towards[1]),
                        textcoords="offset points", fontsize=7.5, ha="left" if towards[0] > 0 else "right",
                        va="bottom" if towards[1] > 0 else "top", zorder=3,
                        bbox={"boxstyle": "round,pad=0.15", "facecolor": "white", "edgecolor": "none",
                              "alpha": 0.8})
        ax.axvline(1, color="black", linewidth=0.8)
        ax.axhline(1, color="black", linewidth=0.8)
        lengths = {}
        for axis, sides in ticks.items():
            places_at, labels, lengths[axis] = rank_ticks(sides)
            getattr(ax, f"set_{axis}ticks")(places_at, labels, fontsize=7.5)
        ax.xaxis.set_minor_locator(NullLocator())
        ax.yaxis.set_minor_locator(NullLocator())
        for axis, side in (("x", 1), ("y", 2)):
            up, down = (lengths[axis].get(d, 0) for d in ("up", "down"))
            getattr(ax, f"set_{axis}label")(f"side {side}: up list ({up}) \u2192 | \u2190 down list ({down})",
                                            fontsize=8.5)
        ax.set_title(literal(unit["title"]), fontsize=9.5, y=1.0)


def largest_value(charts):
    """The largest |SignedLog10P| of the maps' cells; 0 without cells."""
    import numpy
    return max([float(numpy.abs(q["SignedLog10P"]).max()) for chart in charts
                for q in chart["quadrants"].values()] + [0.0])


def centred(largest):
    """A colour scale from -largest to largest (from -1 to 1 for 0)."""
    from matplotlib.colors import Normalize
    return Normalize(-largest or -1, largest or 1)


def rank_ticks(sides):
    """Ticks of one axis: a few round ranks of each list at their places, and the
    lengths of the lists by direction. sides: (direction, places of the grid
    points with 0 first, the grid points)."""
    import numpy
    from matplotlib.ticker import MaxNLocator
    ends, places_at, labels = {}, [], []
    for direction, where, points in sides:
        if direction in ends:
            continue
        ends[direction] = int(points[-1])
        ranks = numpy.concatenate(([0], points))
        for rank in MaxNLocator(nbins=4, integer=True).tick_values(1, ranks[-1]):
            # Round ranks short of the list's end (where the other list ends too), and
            # not in a last cell cut by --max.
            if 0 < rank < 0.75 * ranks[-1] and (len(points) == 1 or rank <= points[-2]):
                places_at.append(float(numpy.interp(rank, ranks, where)))
                labels.append(f"{rank:g}")
    return places_at, labels, ends
