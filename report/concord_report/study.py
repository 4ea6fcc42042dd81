"""The study: concord-report-data's stream (report/run.hpp describes its lines)
read into the check's findings and, per pairing, its rows. Cells stay the texts
the tools wrote; names that are not UTF-8 are shown with replacement characters."""

CHANCE_COLUMNS = ["n", "2L", "UU", "DD", "UU_DD", "UD_DU", "POG", "PAG", "U1", "D1", "U2", "D2",
                  "ExpectedPOG", "ExpectedPAG", "POGLow95", "POGHigh95", "PValue", "Fold", "Log10PValue"]
BEST_COLUMNS = ["Quadrant", "N", "Cells", "I", "J", "Overlap", "Expected", "SignedLog10P", "SignedLog10P_BY"]
GENE_COLUMNS = ["Directions", "Key", "Rank1", "Rank2", "SpotId1", "GenBankAcc1", "GeneIdMfr1", "GeneName1",
                "SpotId2", "GenBankAcc2", "GeneIdMfr2", "GeneName2"]
PAIRING_COLUMNS = ["Experiment1", "Normalization1", "SamplePair1", "GeneSelection1",
                   "Experiment2", "Normalization2", "SamplePair2", "GeneSelection2"]
# Cells per line of each kind, its tag included.
WIDTHS = {"version": 2, "problem": 3, "checked": 4, "pairing": 9, "at": 20, "curve": 20, "best": 10, "grid": 5,
          "genes": 2 + 2 + len(GENE_COLUMNS)}


class StudyError(Exception):
    """A run that gives no page; the message says why (None: already said)."""


def new_pairing(key):
    return {"key": key, "at": None, "curve": [], "best": [], "grid": {}, "genes": {"size": [], "best": []}}


def read_study(stream):
    study = {"version": "", "problems": [], "checked": None, "pairings": []}
    pairing = None
    for number, raw in enumerate(stream.split(b"\n")[:-1], start=1):
        cells = raw.decode("utf-8", "replace").split("\t")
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
        elif kind == "pairing":
            pairing = new_pairing(cells[1:])
            study["pairings"].append(pairing)
        elif kind == "at":
            pairing["at"] = cells[1:]
        elif kind == "curve":
            pairing["curve"].append(cells[1:])
        elif kind == "best":
            pairing["best"].append(cells[1:])
        elif kind == "grid":
            pairing["grid"][cells[1]] = [cells[2], cells[3], cells[4]]
        elif kind == "genes":
            pairing["genes"][cells[1]].append(cells[2:])
    return study
