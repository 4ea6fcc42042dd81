"""Layout and paging: panels in rows and columns with the key below them, one
image of every panel or a PDF of a few panels a page.

What a panel holds is drawn by a painter (curves.Curves, maps.Maps), which gives
the panels to draw, their size, the key and the drawing of one panel."""
import math

from .reading import ReportError
from .style import DPI, literal

PER_PAGE = 6  # panels per page of a PDF
MARGIN = 0.3  # inches of the figure's width around its widest title or key


def layout(count, columns):
    """Columns and rows of a page of `count` panels."""
    ncols = min(columns or (1 if count == 1 else 2 if count <= 4 else 3), count)
    return ncols, math.ceil(count / ncols)


def painter_for(data, with_pag, overlaid=None, scale="shared"):
    """The painter of curves, or of maps for concord-map's data (`scale`: their
    colour scale, "shared" or "panel")."""
    if any("maps" in panel for panel in data["panels"]):
        from .maps import Maps
        return Maps(data, scale)
    from .curves import Curves
    return Curves(data, with_pag, overlaid)


class Pages:
    """A figure of `slots` panels with the key below them, drawn again for each page
    of panels: the axes, their ticks and the layout are made once for all pages."""

    def __init__(self, data, slots, with_pag, columns, painter=None):
        from matplotlib.figure import Figure
        self.painter = painter or painter_for(data, with_pag)
        self.ncols, nrows = layout(slots, columns)
        width, height = self.painter.size
        key_height = self.painter.key_height(self.ncols)
        self.fig = Figure(figsize=(width * self.ncols, height * nrows + key_height + 0.6), layout="constrained")
        grid = self.fig.add_gridspec(nrows + 1, self.ncols, height_ratios=[height] * nrows + [key_height])
        self.title_lines = None  # of the panel titles the layout was made for
        self.title = None
        self.axes = []
        for index in range(slots):
            row, column = divmod(index, self.ncols)
            shared = self.axes[0] if self.axes and self.painter.share_y else None
            self.axes.append(self.fig.add_subplot(grid[row, column], sharey=shared))
        # The key's parts (legends, a colour bar's label) with their shares of the width.
        key_parts = self.painter.key(self.fig, grid[nrows, :], self.ncols)
        self.fit_width([(part.get_window_extent, share) for part, share in key_parts])

    def show(self, panels, title):
        """Puts these panels (at most `slots`) and this title on the figure. The
        layout of the first page serves the next ones unless their panel titles take
        more lines."""
        title_lines = max(panel["title"].count("\n") + 1 for panel in panels)
        if self.title_lines is None or title_lines > self.title_lines:
            self.title_lines = title_lines
            self.fig.set_layout_engine("constrained")
        else:
            self.fig.set_layout_engine("none")
        for index, ax in enumerate(self.axes):
            for artist in [*ax.lines, *ax.collections, *ax.texts]:
                artist.remove()
            ax.set_visible(index < len(panels))
            if index < len(panels):
                self.painter.draw(ax, panels[index], index, self.ncols, len(panels))
        # Set once, as a new title would lose the place the layout gave it.
        self.title = self.title or self.fig.suptitle("", fontsize=13)
        self.title.set_text(literal(title))
        self.fit_width([(self.title.get_window_extent, 1)])

    def fit_width(self, parts):
        """Widens the figure where a part of it would be cut: parts are (the
        part's extent for a renderer, the share of the figure's width it has)."""
        from matplotlib.backends.backend_agg import FigureCanvasAgg
        canvas = self.fig.canvas if isinstance(self.fig.canvas, FigureCanvasAgg) else FigureCanvasAgg(self.fig)
        renderer = canvas.get_renderer()
        needed = max(extent(renderer).width / self.fig.dpi / share for extent, share in parts) + MARGIN
        if needed > self.fig.get_figwidth():
            self.fig.set_figwidth(needed)


def draw(data, path, fmt, with_pag, columns, per_page, overlaid=None, scale="shared"):
    """Writes the figure: one image of every panel, or for a PDF one page per
    `per_page` panels. `overlaid`: the gene selections that get the chance
    overlay (all when None); `scale`: the maps' colour scale."""
    try:
        import matplotlib  # noqa: F401  (only to tell a missing matplotlib apart)
    except ImportError:
        raise ReportError("drawing needs matplotlib (Debian: apt-get install python3-matplotlib)") from None
    try:
        painter = painter_for(data, with_pag, overlaid, scale)
        units = painter.units
        if fmt != "pdf":
            pages = Pages(data, len(units), with_pag, columns, painter)
            pages.show(units, data["title"])
            metadata = {"Date": None} if fmt == "svg" else {"Software": None}
            pages.fig.savefig(path, format=fmt, dpi=DPI, metadata=metadata)
            return
        from matplotlib import rc_context
        from matplotlib.backends.backend_pdf import PdfPages
        pages = Pages(data, min(per_page, len(units)), with_pag, columns, painter)
        chunks = [units[i:i + per_page] for i in range(0, len(units), per_page)]
        # Light compression: the default level costs more time than the file size it saves.
        with rc_context({"pdf.compression": 1}), \
                PdfPages(path, metadata={"Creator": None, "Producer": None, "CreationDate": None}) as pdf:
            for number, chunk in enumerate(chunks, start=1):
                title = data["title"] if len(chunks) == 1 else f"{data['title']} ({number} of {len(chunks)})"
                pages.show(chunk, title)
                pdf.savefig(pages.fig)
    except ValueError as e:  # such as an image too large for the renderer
        raise ReportError(f"cannot draw the figure: {e}") from None
