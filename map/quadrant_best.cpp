#include "map/quadrant_best.hpp"

#include "map/significance.hpp"

namespace map {

std::optional<QuadrantBest> quadrantBest(std::int64_t population, const QuadrantMap& q) {
    if (q.cells() == 0) return std::nullopt;
    BestCellFinder finder(q.cells());
    QuadrantBest found;
    std::size_t index = 0;
    q.forEachRow([&](std::size_t a, const std::vector<std::int64_t>& overlaps) {
        for (std::size_t b = 0; b < overlaps.size(); ++b, ++index) {
            finder.add(signedLog10P({population, q.rows->draws[a], q.columns->draws[b], overlaps[b]}));
            if (finder.bestIndex() == index) {
                found.row = a;
                found.column = b;
                found.overlap = overlaps[b];
            }
        }
    });
    found.i = q.rows->places[found.row];
    found.j = q.columns->places[found.column];
    found.best = finder.result();
    return found;
}

}  // namespace map
