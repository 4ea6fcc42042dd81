// concord-map's table, tab-separated with one header line. Both forms start
// with concord's eight identifying columns (the same texts concord writes)
// and the quadrant:
//   Experiment1 Normalization1 SamplePair1 GeneSelection1
//   Experiment2 Normalization2 SamplePair2 GeneSelection2 Quadrant
// The map (one row per cell; pairings in concord's order, then quadrants UU,
// DD, UD, DU, then I ascending, then J ascending):
//   ... Quadrant N I J Overlap Expected SignedLog10P
// The summary (-summary; one row per quadrant):
//   ... Quadrant N Cells I J Overlap Expected SignedLog10P SignedLog10P_BY
// I and J: the top I genes of side 1's list and the top J of side 2's; N:
// the keys both sides rank; Cells: the cells of the quadrant's grid; the
// summary's I, J, Overlap, Expected and SignedLog10P are those of the cell
// of greatest |SignedLog10P|, and SignedLog10P_BY is that value adjusted by
// Benjamini-Yekutieli over the Cells (best_cell.hpp). A quadrant without
// cells (an empty list) has no map rows and a summary row with Cells 0 and
// "NA" after it.
#pragma once

#include <string>

#include "concord/pairing.hpp"
#include "core/writer.hpp"
#include "map/quadrants.hpp"

namespace map {

std::string tableHeader(bool summary);

// The pairing's rows of the map or of the summary.
void writePairingRows(core::TextBuffer& out, bool summary, const concord::Pairing& pairing, const PairingMap& map);

}  // namespace map
