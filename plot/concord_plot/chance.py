"""The chance overlay: under each POG curve of a concord-chance table, in the
curve's colour, the POG expected by chance (dotted) and the band that holds 95%
of POG by chance (shaded)."""

# The columns of a curve that the overlay draws.
COLUMNS = ("ExpectedPOG", "POGLow95", "POGHigh95")


def has_overlay(curve):
    return "ExpectedPOG" in curve


def in_figure(data):
    return any(has_overlay(curve) for panel in data["panels"] for curve in panel["curves"])


def key_entries():
    """The line styles of the overlay, for the key."""
    from matplotlib.lines import Line2D
    from matplotlib.patches import Patch
    return [Line2D([], [], label="POG expected by chance", color="black", linewidth=1.0, linestyle=":"),
            Patch(label="95% of POG by chance", color="black", alpha=0.15, linewidth=0)]


def draw_under(ax, xs, ys, colour):
    """The band and the baseline of one curve (ys: its drawn columns by name),
    under the observed curves."""
    ax.fill_between(xs, ys["POGLow95"], ys["POGHigh95"], color=colour, alpha=0.15, linewidth=0, zorder=1)
    ax.plot(xs, ys["ExpectedPOG"], color=colour, linewidth=1.0, linestyle=":", zorder=1.5)
