// concord-genes -cells: the genes of one cell of each quadrant of a pairing's
// rank-rank map (map/quadrants.hpp), the best cell as concord-map's summary
// picks it or a cell I,J given on the command line.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "concord/companion_options.hpp"
#include "concord/overlap.hpp"
#include "concord/pairing.hpp"
#include "core/refseq_mapping.hpp"
#include "core/writer.hpp"
#include "map/options.hpp"

namespace genes {

// best, or the cell of the top i of side 1's list and the top j of side 2's.
struct CellChoice {
    bool best = false;
    std::int64_t i = 0, j = 0;
};

// The option -cells, for concord::CompanionOptions.
concord::CompanionOption cellsOption();

// The choice after -cells (`text`, as "best" or "100,200"). Fails on a bad one.
CellChoice cellChoice(const std::string& text);

// The cell of a quadrant whose rows and columns have these lengths (each the
// list's length, at most the selection limit): a given cell is cut at the
// lengths; none when a list is empty.
struct Cell {
    std::int64_t i, j;
};
std::optional<Cell> givenCell(const CellChoice& choice, std::int64_t rows, std::int64_t columns);

// The rows of a pairing's cells, quadrant by quadrant in the map's order (UU,
// DD, UD, DU), each after `prefix` (the pairing's cells); the best cells on
// the grid that `grid` sets, as concord-map's.
void writePairingCellGenes(core::TextBuffer& out, const std::string& prefix, const concord::RankedSides& ranked,
                           std::int32_t limit, const map::MapOptions& grid, const CellChoice& choice,
                           const core::MfrRefSeqsMap* mapping);

}  // namespace genes
