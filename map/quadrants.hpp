// The map of one pairing: its four quadrants, each a grid of cells over the
// top of one of side 1's ranked lists (rows, I) and one of side 2's
// (columns, J):
//   UU  side 1's up list against side 2's up list
//   DD  down against down
//   UD  side 1's up list against side 2's down list
//   DU  side 1's down list against side 2's up list
// N, the keys both sides rank in either direction, is the population of
// every cell of the pairing.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "concord/overlap.hpp"
#include "map/options.hpp"

namespace map {

struct QuadrantMap {
    std::string_view name;  // "UU", "DD", "UD" or "DU"
    // The grid places I and J, and the keys among them that both sides rank
    // (the draws): equal to the places where no key repeats and every key
    // listed on one side is ranked on the other.
    std::vector<std::int64_t> places1, places2, draws1, draws2;
    std::vector<std::int64_t> overlaps;  // row-major, as overlapGrid

    std::size_t cells() const { return overlaps.size(); }
};

struct PairingMap {
    std::int64_t population = 0;  // N
    std::array<QuadrantMap, 4> quadrants;
};

// Each ranked list gridded over its first min(size, limit) keys.
PairingMap pairingMap(const concord::RankedSides& ranked, std::int32_t limit, const MapOptions& options);

}  // namespace map
