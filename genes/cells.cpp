/*
 * Parses the -cells choice and writes the genes of one cell per quadrant of a pairing. The cell is
 * either the best one that map::quadrantBest finds on the pairing's map, or the given I,J cut to
 * the lists' lengths. Each cell's shared genes go through writeGeneRows into the pairing's
 * TextBuffer.
 */
#include "genes/cells.hpp"

#include <algorithm>
#include <optional>

#include "core/failure.hpp"
#include "core/text_form.hpp"
#include "genes/table.hpp"
#include "map/quadrant_best.hpp"

namespace genes {
concord::CompanionOption cellsOption() {
    return {"-cells", "best|I,J", "best or a cell I,J", "-cells best or -cells 100,200"};
}

CellChoice cellChoice(const std::string& text) {
    if (text == "best") return CellChoice{true, 0, 0};
    const std::size_t comma = text.find(',');
    const std::string what = "cell " + core::quoted(text) + " after -cells";
    // Without a comma, j stays empty, so a single number such as "100" fails like any other bad
    // choice; "0,5" fails on the check for numbers above 0.
    const auto i = concord::wholeNumber(text.substr(0, comma), what);
    const auto j = comma == std::string::npos ? std::nullopt : concord::wholeNumber(text.substr(comma + 1), what);
    if (!i || !j || *i <= 0 || *j <= 0) {
        throw core::Failure("bad " + what + ": expected best or two whole numbers above 0, as in -cells 100,200");
    }
    return CellChoice{false, *i, *j};
}

std::optional<Cell> givenCell(const CellChoice& choice, std::int64_t rows, std::int64_t columns) {
    if (rows <= 0 || columns <= 0) return std::nullopt;
    // Example: -cells 300,50 with lists of 120 and 80 genes and a limit of 200 gives rows 120 and
    // columns 80, and so the cell 120,50.
    return Cell{std::min(choice.i, rows), std::min(choice.j, columns)};
}

void writePairingCellGenes(core::TextBuffer& out, const std::string& prefix, const concord::RankedSides& ranked,
                           std::int32_t limit, const map::MapOptions& grid, const CellChoice& choice,
                           const core::MfrRefSeqsMap* mapping) {
    // A negative limit counts as 0. Every given cell then meets lengths of 0 and gets no cell, so
    // it writes no rows.
    const auto top = static_cast<std::int64_t>(std::max<std::int32_t>(limit, 0));
    std::optional<map::PairingMap> map;
    // The map is built only for best. Its quadrants are indexed by k, the same position as the
    // direction pair in kDirectionPairs, and a quadrant without a best cell writes no rows.
    if (choice.best) map.emplace(ranked, limit, grid);
    for (std::size_t k = 0; k < kDirectionPairs.size(); ++k) {
        const DirectionPair& pair = kDirectionPairs[k];
        const concord::RankedList& list1 = ranked.*pair.list1;
        const concord::RankedList& list2 = ranked.*pair.list2;
        std::optional<Cell> cell;
        if (choice.best) {
            if (const auto found = map::quadrantBest(map->population(), map->quadrants()[k])) {
                cell = Cell{found->i, found->j};
            }
        } else {
            cell = givenCell(choice, std::min(static_cast<std::int64_t>(list1.size()), top),
                             std::min(static_cast<std::int64_t>(list2.size()), top));
        }
        if (cell) writeGeneRows(out, prefix, cell->i, cell->j, pair, list1, cell->i, list2, cell->j, mapping);
    }
}

}  // namespace genes
