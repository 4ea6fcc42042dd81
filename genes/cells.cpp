#include "genes/cells.hpp"

#include <algorithm>

#include "core/failure.hpp"
#include "core/text_form.hpp"
#include "genes/table.hpp"
#include "map/quadrant_best.hpp"

namespace genes {
namespace {

// A whole number above 0 of at most 12 digits, or 0.
std::int64_t wholeNumber(const std::string& item) {
    const bool digits = !item.empty() && item.size() <= 12 &&
                        std::all_of(item.begin(), item.end(), [](char ch) { return ch >= '0' && ch <= '9'; });
    return digits ? std::stoll(item) : 0;
}

}  // namespace

std::optional<CellChoice> cellsAfter(const std::vector<std::string>& options) {
    const auto at = std::find(options.begin(), options.end(), "-cells");
    if (at == options.end()) return std::nullopt;
    if (std::find(options.begin(), options.end(), "-2L") != options.end()) {
        throw core::Failure("-cells and -2L cannot be given together: -2L chooses list sizes, -cells cells of the map");
    }
    if (std::next(at) == options.end()) {
        throw core::Failure("-cells needs best or a cell I,J, as in -cells best or -cells 100,200");
    }
    const std::string& item = *std::next(at);
    if (item == "best") return CellChoice{true, 0, 0};
    const std::size_t comma = item.find(',');
    const CellChoice cell{false, wholeNumber(item.substr(0, comma)),
                          comma == std::string::npos ? 0 : wholeNumber(item.substr(comma + 1))};
    if (cell.i <= 0 || cell.j <= 0) {
        throw core::Failure("bad cell " + core::quoted(item) +
                            " after -cells: expected best or two whole numbers above 0, as in -cells 100,200");
    }
    return cell;
}

std::optional<Cell> givenCell(const CellChoice& choice, std::int64_t rows, std::int64_t columns) {
    if (rows <= 0 || columns <= 0) return std::nullopt;
    return Cell{std::min(choice.i, rows), std::min(choice.j, columns)};
}

void writePairingCellGenes(core::Writer& out, const std::string& prefix, const concord::RankedSides& ranked,
                           std::int32_t limit, const map::MapOptions& grid, const CellChoice& choice,
                           const core::MfrRefSeqsMap* mapping) {
    const auto top = static_cast<std::int64_t>(std::max<std::int32_t>(limit, 0));
    std::optional<map::PairingMap> map;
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
