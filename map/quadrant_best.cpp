#include "map/quadrant_best.hpp"

#include <cmath>
#include <limits>
#include <vector>

#include "map/significance.hpp"

namespace map {
namespace {

// What a bound must fall short of the threshold by: far above the bounds'
// rounding (significance.hpp), far below any difference that shows in the output.
constexpr double kBoundMargin = 1e-6;

}  // namespace

// Only the cells with |SignedLog10P| above the greatest less log10 m matter
// (best_cell.hpp). Each cell's cheap bound (significance.hpp) is taken first;
// the cell of the highest bound is computed, which sets a floor under the
// greatest value; then, in the cells' order, a cell is computed only when its
// bound reaches the threshold that the greatest value so far sets, and
// skipped otherwise. The result is the one that computing every cell gives.
std::optional<QuadrantBest> quadrantBest(std::int64_t population, const QuadrantMap& q) {
    if (q.cells() == 0) return std::nullopt;
    const std::size_t columns = q.columns->places.size();
    std::vector<std::int64_t> overlaps;
    overlaps.reserve(q.cells());
    q.forEachRow([&](std::size_t, const std::vector<std::int64_t>& row) {
        overlaps.insert(overlaps.end(), row.begin(), row.end());
    });
    const auto cell = [&](std::size_t index) {
        return CellDraw{population, q.rows->draws[index / columns], q.columns->draws[index % columns],
                        overlaps[index]};
    };
    const SignedLog10PBounds bound(population);
    std::vector<double> bounds(overlaps.size());
    std::size_t highest = 0;
    for (std::size_t index = 0; index < overlaps.size(); ++index) {
        bounds[index] = bound(q.rows->draws[index / columns], q.columns->draws[index % columns], overlaps[index]);
        if (bounds[index] > bounds[highest]) highest = index;
    }
    const double logCells = std::log10(static_cast<double>(overlaps.size()));
    double top = std::fabs(signedLog10P(cell(highest)));
    BestCellFinder finder(overlaps.size());
    QuadrantBest found;
    for (std::size_t index = 0; index < overlaps.size(); ++index) {
        if (bounds[index] < top - logCells - kBoundMargin) {
            finder.skip();
            continue;
        }
        const double value = signedLog10P(cell(index));
        top = std::max(top, std::fabs(value));
        finder.add(value);
        if (finder.bestIndex() == index) {
            found.row = index / columns;
            found.column = index % columns;
            found.overlap = overlaps[index];
        }
    }
    found.i = q.rows->places[found.row];
    found.j = q.columns->places[found.column];
    found.best = finder.result();
    return found;
}

}  // namespace map
