#include "map/quadrants.hpp"

#include <algorithm>

#include "map/grid.hpp"
#include "map/overlap_grid.hpp"

namespace map {
namespace {

std::uint32_t keyBound(const concord::RankedSides& r) {
    std::uint32_t bound = 0;
    for (const concord::RankedList* list : {&r.u1, &r.d1, &r.u2, &r.d2}) {
        for (std::size_t i = 0; i < list->size(); ++i) bound = std::max(bound, list->gene(i) + 1);
    }
    return bound;
}

void mark(std::vector<bool>& marks, const concord::RankedList& list) {
    for (std::size_t i = 0; i < list.size(); ++i) marks[list.gene(i)] = true;
}

// One list as the map grids it: its first keys and its places.
struct GriddedList {
    std::vector<std::uint32_t> keys;
    std::vector<std::int64_t> places, draws;
};

GriddedList gridded(const concord::RankedList& list, std::int32_t limit, const MapOptions& options,
                    const std::vector<bool>& ranked) {
    GriddedList g;
    g.keys = list.topGenes(static_cast<std::size_t>(std::max<std::int32_t>(limit, 0)));
    g.places = gridPlaces(static_cast<std::int64_t>(g.keys.size()), options.step, options.max);
    g.draws = distinctCountedAt(g.keys, g.places, ranked);
    return g;
}

QuadrantMap quadrant(std::string_view name, const GriddedList& list1, const GriddedList& list2) {
    return {name,         list1.places, list2.places, list1.draws, list2.draws,
            overlapGrid(list1.keys, list1.places, list2.keys, list2.places)};
}

}  // namespace

PairingMap pairingMap(const concord::RankedSides& ranked, std::int32_t limit, const MapOptions& options) {
    const std::uint32_t bound = keyBound(ranked);
    std::vector<bool> side1(bound), side2(bound), both(bound);
    mark(side1, ranked.u1);
    mark(side1, ranked.d1);
    mark(side2, ranked.u2);
    mark(side2, ranked.d2);
    PairingMap map;
    for (std::uint32_t k = 0; k < bound; ++k) {
        both[k] = side1[k] && side2[k];
        map.population += both[k];
    }
    const GriddedList u1 = gridded(ranked.u1, limit, options, both), d1 = gridded(ranked.d1, limit, options, both);
    const GriddedList u2 = gridded(ranked.u2, limit, options, both), d2 = gridded(ranked.d2, limit, options, both);
    map.quadrants = {quadrant("UU", u1, u2), quadrant("DD", d1, d2), quadrant("UD", u1, d2), quadrant("DU", d1, u2)};
    return map;
}

}  // namespace map
