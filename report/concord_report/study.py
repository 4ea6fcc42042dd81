"""The study: concord-report-data's stream (report/run.hpp describes its lines)
read line by line into the check's findings, which pairings have their detail
and, per pairing, its rows (the detail's only where it has one), each
kept as small as the page keeps it (the curve's columns, the genes as numbers),
so that a study of many pairings is never held whole as text. Cells stay the
texts the tools wrote; names that are not UTF-8 are shown with replacement
characters."""

CHANCE_COLUMNS = ["n", "2L", "UU", "DD", "UU_DD", "UD_DU", "POG", "PAG", "U1", "D1", "U2", "D2",
                  "ExpectedPOG", "ExpectedPAG", "POGLow95", "POGHigh95", "PValue", "Fold", "Log10PValue"]
BEST_COLUMNS = ["Quadrant", "N", "Cells", "I", "J", "Overlap", "Expected", "SignedLog10P", "SignedLog10P_BY"]
GENE_COLUMNS = ["Directions", "Key", "Rank1", "Rank2", "SpotId1", "GenBankAcc1", "GeneIdMfr1", "GeneName1",
                "SpotId2", "GenBankAcc2", "GeneIdMfr2", "GeneName2"]
# The chance table's columns that the curve keeps.
CURVE_COLUMNS = ["2L", "POG", "PAG", "ExpectedPOG", "ExpectedPAG", "POGLow95", "POGHigh95"]
CURVE_INDEX = [CHANCE_COLUMNS.index(c) for c in CURVE_COLUMNS]
PAIRING_COLUMNS = ["Experiment1", "Normalization1", "SamplePair1", "GeneSelection1",
                   "Experiment2", "Normalization2", "SamplePair2", "GeneSelection2"]
# Cells per line of each kind, its tag included.
WIDTHS = {"version": 2, "problem": 3, "checked": 4, "chosen": 3, "pairing": 9, "at": 20, "best": 10, "detail": 2,
          "curve": 20, "grid": 5,
          "genes": 2 + 2 + len(GENE_COLUMNS)}


class StudyError(Exception):
    """A run that gives no page; the message says why (None: already said)."""


QUADRANTS = ["UU", "DD", "UD", "DU"]


class Genes:
    """Each gene's identifiers (SpotId, GenBankAcc, GeneIdMfr, GeneName) once per
    page, and the gene rows as numbers: [quadrant, Rank1, Rank2, gene1], then
    gene2 where side 2's identifiers differ, then Key where it is not SpotId1. A
    row's n and 2L (or I and J) are its pairing's (or its quadrant's best cell's)."""

    def __init__(self):
        self.index, self.ids = {}, []

    def of(self, cells):
        key = tuple(cells)
        if key not in self.index:
            self.index[key] = len(self.ids)
            self.ids.append(list(cells))
        return self.index[key]

    def row(self, cells):
        direction, key, rank1, rank2 = cells[:4]
        gene1, gene2 = self.of(cells[4:8]), self.of(cells[8:12])
        row = [QUADRANTS.index(direction), int(rank1), int(rank2), gene1]
        if key != cells[4]:
            return row + [gene2, key]
        return row + [gene2] if gene2 != gene1 else row


def new_pairing(key):
    return {"key": key, "at": None, "best": [], "detail": None}


def new_detail():
    return {"curve": [], "grid": {}, "genes": {"size": [], "best": []}}


def read_study(lines):
    """The study from the helper's lines (bytes, each ending in a newline)."""
    study = {"version": "", "problems": [], "checked": None, "chosen": ["all", ""], "pairings": [], "cut": False}
    genes = Genes()
    pairing = detail = None
    for number, raw in enumerate(lines, start=1):
        if not raw.endswith(b"\n"):  # a run that failed while writing: its status says so
            study["cut"] = True
            break
        cells = raw.decode("utf-8", "replace").removesuffix("\n").split("\t")
        kind = cells[0]
        if WIDTHS.get(kind) != len(cells):
            # A name holding a tab or a line break cannot be told from the columns.
            raise StudyError(f"the helper's line {number} has {len(cells)} cells where {kind!r} has "
                             f"{WIDTHS.get(kind)}: a name in the tree holds a tab or a line break")
        if kind == "version":
            study["version"] = cells[1]
        elif kind == "problem":
            study["problems"].append(cells[1:])
        elif kind == "checked":
            study["checked"] = dict(zip(("errors", "warnings", "files"), map(int, cells[1:])))
        elif kind == "chosen":
            study["chosen"] = cells[1:]
        elif kind == "pairing":
            pairing, detail = new_pairing(cells[1:]), None
            study["pairings"].append(pairing)
        elif kind == "at":
            pairing["at"] = cells[1:]
        elif kind == "best":
            pairing["best"].append(cells[1:])
        elif kind == "detail":
            detail = study["pairings"][int(cells[1])]["detail"] = new_detail()
        elif kind == "curve":
            detail["curve"].append([cells[1 + i] for i in CURVE_INDEX])
        elif kind == "grid":
            detail["grid"][cells[1]] = [cells[2], cells[3], cells[4]]
        elif kind == "genes":
            detail["genes"][cells[1]].append(genes.row(cells[4:]))
    study["genes"] = genes.ids
    return study
