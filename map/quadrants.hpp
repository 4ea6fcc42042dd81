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
#include "map/overlap_grid.hpp"

namespace map {

// One ranked list as the map grids it: its first min(size, limit) keys, its
// places (I or J), and the keys among them that both sides rank (the draws):
// equal to the places where no key repeats and every key listed on one side
// is ranked on the other.
struct GriddedList {
    std::vector<std::uint32_t> keys;
    std::vector<std::int64_t> places, draws;
};

struct QuadrantMap {
    std::string_view name;  // "UU", "DD", "UD" or "DU"
    const GriddedList* rows;
    const GriddedList* columns;

    std::size_t cells() const { return rows->places.size() * columns->places.size(); }
    // The overlaps, row by row (overlap_grid.hpp).
    void forEachRow(const OverlapRow& row) const {
        forEachOverlapRow(rows->keys, rows->places, columns->keys, columns->places, row);
    }
};

class PairingMap {
public:
    PairingMap(const concord::RankedSides& ranked, std::int32_t limit, const MapOptions& options);
    PairingMap(const PairingMap&) = delete;  // the quadrants point into it
    PairingMap& operator=(const PairingMap&) = delete;

    std::int64_t population() const { return population_; }  // N
    // UU, DD, UD, DU; valid while this map lives.
    std::array<QuadrantMap, 4> quadrants() const;

private:
    std::int64_t population_ = 0;
    GriddedList u1_, d1_, u2_, d2_;
};

}  // namespace map
