"""The chance overlay: under the curves of a concord-chance table, in each
curve's colour, the POG expected by chance (dotted), the band that holds 95% of
POG by chance (shaded) and the PAG expected by chance (dash-dotted).

With many gene selections the bands overlap into one smear, so a figure carries
the overlay of the gene selections chosen by overlaid(): all that were asked for
by name, otherwise the first of the key alone."""

from .style import literal

# The columns of a curve that the overlay draws, with PAG's baseline last.
COLUMNS = ("ExpectedPOG", "POGLow95", "POGHigh95", "ExpectedPAG")


def has_overlay(curve):
    return "ExpectedPOG" in curve


def in_figure(data):
    return any(has_overlay(curve) for panel in data["panels"] for curve in panel["curves"])


def overlaid(selections, named):
    """The gene-selection labels whose overlay is drawn: all of them when the
    measures were named on the command line, else the first (in key order)."""
    return set(selections) if named else set(selections[:1])


def key_entries(with_pag, labels, selections):
    """The line styles of the overlay for the key; the gene selections it is
    drawn for are named unless it is drawn for all."""
    from matplotlib.lines import Line2D
    from matplotlib.patches import Patch
    which = "" if set(selections) <= labels else \
        " (" + ", ".join(literal(s) for s in selections if s in labels) + ")"
    entries = [Line2D([], [], label="POG expected by chance" + which, color="black", linewidth=1.0, linestyle=":"),
               Patch(label="95% of POG by chance" + which, color="black", alpha=0.15, linewidth=0)]
    if with_pag:
        entries.append(Line2D([], [], label="PAG expected by chance" + which, color="black", linewidth=1.0,
                              linestyle="-."))
    return entries


def draw_under(ax, xs, ys, colour):
    """The band and the baselines of one curve (ys: its drawn columns by name),
    under the observed curves; PAG's baseline when ys has it."""
    ax.fill_between(xs, ys["POGLow95"], ys["POGHigh95"], color=colour, alpha=0.15, linewidth=0, zorder=1)
    ax.plot(xs, ys["ExpectedPOG"], color=colour, linewidth=1.0, linestyle=":", zorder=1.5)
    if "ExpectedPAG" in ys:
        ax.plot(xs, ys["ExpectedPAG"], color=colour, linewidth=1.0, linestyle="-.", zorder=1.5)
