"""Which pairings are drawn: the panel, match and measure choices of the command
line, applied to each pairing as the input is read."""
from .naming import in_measure_order, selection_label
from .reading import ReportError


class Selection:
    """Which pairings are drawn: panels by their number in report order (--panels)
    or by the names on their sides (--match), and gene-selection measures."""

    def __init__(self, panels=None, match=(), measures=None):
        self.panels, self.match, self.measures = panels, list(match), measures
        self.numbers = {}       # compared pair -> panel number, in report order
        self.kept_panels = set()
        self.seen_measures = {}  # in order of appearance
        self.matched = set()

    def number(self, key):
        return self.numbers.setdefault((key[0:3], key[4:7]), len(self.numbers) + 1)

    def __call__(self, key):
        number = self.number(key)
        names = key[0:3] + key[4:7]
        matched = [text for text in self.match if any(text in name for name in names)]
        self.matched.update(matched)
        self.seen_measures.update(dict.fromkeys((key[3], key[7], selection_label(key))))
        if self.panels is not None and number not in self.panels:
            return False
        if len(matched) < len(self.match):
            return False
        if self.measures is not None and not (selection_label(key) in self.measures
                                              or {key[3], key[7]} <= self.measures):
            return False
        self.kept_panels.add(number)
        return True

    def check(self, source):
        """Fails with what went wrong when the choice names a measure that the report
        lacks or leaves nothing to draw."""
        if self.measures is not None:
            unknown = sorted(m for m in self.measures if m not in self.seen_measures)
            if unknown:
                known = ", ".join(in_measure_order(m for m in self.seen_measures if " vs " not in m))
                raise ReportError(f"{source}: --measures: the report has no measure {unknown[0]!r} (it has {known})")
        if self.kept_panels:
            return
        if self.panels is not None and min(self.panels) > len(self.numbers):
            raise ReportError(f"{source}: --panels: the report has {len(self.numbers)} panel(s)")
        unmatched = [text for text in self.match if text not in self.matched]
        if unmatched:
            raise ReportError(f"{source}: --match: no panel names {unmatched[0]!r}")
        raise ReportError(f"{source}: no pairing is left by the chosen panels and measures: nothing to plot")
