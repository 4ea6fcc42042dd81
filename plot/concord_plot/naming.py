"""What the panels and curves are called: panel titles from the two compared
sides, gene-selection labels, the order of the measures and what a report
compares."""
import textwrap

# The six measures of concord, in its order.
MEASURES = ("p", "fc", "fc|p<1.0e-2", "fc|p<5.0e-2", "p|fc>2^1.0", "p|fc>2^0.5")

TITLE_WIDTH = 50  # characters per panel-title line before wrapping


def platform(exp):
    return exp.split("_", 1)[0]


def what_differs(key):
    """Names what a pairing compares, as concord's modes do."""
    exp1, norm1, pair1, sel1, exp2, norm2, pair2, sel2 = key
    if exp1 != exp2:
        return "platforms" if platform(exp1) != platform(exp2) else "test sites"
    if norm1 != norm2:
        return "normalization methods"
    if pair1 == pair2 and sel1 != sel2:
        return "gene-selection measures"
    return None


def selection_label(key):
    sel1, sel2 = key[3], key[7]
    return sel1 if sel1 == sel2 else f"{sel1} vs {sel2}"


def panel_title(side1, side2):
    """What the panel's two sides share on top, what tells them apart below.
    A side is (experiment, normalization, sample pair); the sample pair leads, as
    the question asked of the data, and the normalization is named as one."""
    def shown(side):
        exp, norm, pair = side
        return [pair, exp, f"{norm} normalization"]
    first, second = shown(side1), shown(side2)
    shared = [a for a, b in zip(first, second) if a == b]
    differing = [(a, b) for a, b in zip(side1, side2) if a != b]
    lines = wrap_parts(shared, " · ")
    if differing:
        left = " / ".join(a for a, _ in differing)
        right = " / ".join(b for _, b in differing)
        lines += wrap_parts([left, right], "  ↔  ")
    return "\n".join(lines)


def wrap_parts(parts, separator):
    """Joins parts into lines of at most TITLE_WIDTH characters, breaking between
    parts where it can and inside a part only when the part alone is too long."""
    lines = []
    for part in parts:
        if lines and len(lines[-1]) + len(separator) + len(part) <= TITLE_WIDTH:
            lines[-1] += separator + part
        else:
            lines += textwrap.wrap(part, TITLE_WIDTH) or [""]
    return lines


def in_measure_order(labels):
    """The six measures in concord's order, then other labels in the order given."""
    return sorted(labels, key=lambda label: MEASURES.index(label) if label in MEASURES else len(MEASURES))
