// The best cell of a quadrant as concord-map's summary picks it: the first
// cell, in the map's order (I, then J), of greatest |SignedLog10P|, with its
// place, its overlap and the adjusted value (best_cell.hpp).
#pragma once

#include <cstdint>
#include <optional>

#include "map/best_cell.hpp"
#include "map/quadrants.hpp"

namespace map {

struct QuadrantBest {
    std::size_t row = 0, column = 0;  // indices into the quadrant's places
    std::int64_t i = 0, j = 0;        // the cell's I and J
    std::int64_t overlap = 0;
    BestCell best;
};

// None for a quadrant without cells (an empty list).
std::optional<QuadrantBest> quadrantBest(std::int64_t population, const QuadrantMap& q);

}  // namespace map
