"""The constants that concord-plot's figures and concord-report's page share: the
resolution of images, the colour of each gene-selection measure, the map's colour
scale, and how a name is made literal for matplotlib. A module of its own so that
the drawing modules (and the report) take them without importing each other."""

DPI = 110

# The six measures keep one colour in every figure so that figures of different
# runs compare at a glance; p-value rankings are cool, fold-change rankings warm.
MEASURE_COLOURS = {
    "p": "#1f77b4",
    "fc": "#d62728",
    "fc|p<1.0e-2": "#ff7f0e",
    "fc|p<5.0e-2": "#8c564b",
    "p|fc>2^1.0": "#17becf",
    "p|fc>2^0.5": "#9467bd",
}
# For any other label (pairs of measures, which -compare_sigmeasures yields), in
# order of first appearance. Twenty distinct colours cover its fifteen pairs.
SPARE_COLOURS = ["#1f77b4", "#ff7f0e", "#2ca02c", "#d62728", "#9467bd", "#8c564b",
                 "#e377c2", "#7f7f7f", "#bcbd22", "#17becf", "#aec7e8", "#ffbb78",
                 "#98df8a", "#ff9896", "#c5b0d5", "#c49c94", "#f7b6d2", "#c7c7c7",
                 "#dbdb8d", "#9edae5"]

# SignedLog10P on a diverging scale centred on 0: depletion blue, 0 white,
# enrichment red. MAP_PALETTE is the same scale's eleven steps (ColorBrewer's RdBu,
# on which matplotlib's is built), from most negative to most positive, for
# drawings made without matplotlib.
MAP_COLOURMAP = "RdBu_r"
MAP_PALETTE = ["#053061", "#2166ac", "#4393c3", "#92c5de", "#d1e5f0", "#f7f7f7",
               "#fddbc7", "#f4a582", "#d6604d", "#b2182b", "#67001f"]


def colours_for(selections):
    """The colour of each gene-selection label, in the order given."""
    spare = iter(SPARE_COLOURS)
    colours = {}
    for label in selections:
        colours[label] = MEASURE_COLOURS.get(label) or next(spare, None) or "#000000"
    return colours


def literal(text):
    # A "$" would otherwise start matplotlib's math mode.
    return text.replace("$", r"\$")
