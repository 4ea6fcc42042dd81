/*
 * Builds a pairing's four gridded lists. It marks the keys each side ranks, counts the keys that
 * both sides rank as the population N, and grids the top of each list. Each list's draws are
 * counted among the shared keys only. quadrants() pairs the lists by pointer, so every QuadrantMap
 * depends on the PairingMap outliving it.
 */
#include "map/quadrants.hpp"

#include <algorithm>

#include "map/grid.hpp"

namespace map {
namespace {

std::uint32_t keyBound(const concord::RankedSides& r) {
    std::uint32_t bound = 0;
    // The bound is one past the largest key on any list, so every key can index the mark vectors
    // directly.
    for (const concord::RankedList* list : {&r.u1, &r.d1, &r.u2, &r.d2}) {
        for (std::size_t i = 0; i < list->size(); ++i) bound = std::max(bound, list->gene(i) + 1);
    }
    return bound;
}

void mark(std::vector<bool>& marks, const concord::RankedList& list) {
    for (std::size_t i = 0; i < list.size(); ++i) marks[list.gene(i)] = true;
}

GriddedList gridded(const concord::RankedList& list, std::int32_t limit, const MapOptions& options,
                    const std::vector<bool>& ranked) {
    GriddedList g;
    // A negative limit becomes 0, which yields no keys and so no places.
    g.keys = list.topGenes(static_cast<std::size_t>(std::max<std::int32_t>(limit, 0)));
    g.places = gridPlaces(static_cast<std::int64_t>(g.keys.size()), options.step, options.max);
    g.draws = distinctCountedAt(g.keys, g.places, ranked);
    return g;
}

}  // namespace

PairingMap::PairingMap(const concord::RankedSides& ranked, std::int32_t limit, const MapOptions& options) {
    const std::uint32_t bound = keyBound(ranked);
    std::vector<bool> side1(bound), side2(bound), both(bound);
    mark(side1, ranked.u1);
    mark(side1, ranked.d1);
    mark(side2, ranked.u2);
    mark(side2, ranked.d2);
    for (std::uint32_t k = 0; k < bound; ++k) {
        both[k] = side1[k] && side2[k];
        // Each shared key adds one to N, however many of the four lists hold it.
        population_ += both[k];
    }
    u1_ = gridded(ranked.u1, limit, options, both);
    d1_ = gridded(ranked.d1, limit, options, both);
    u2_ = gridded(ranked.u2, limit, options, both);
    d2_ = gridded(ranked.d2, limit, options, both);
}

std::array<QuadrantMap, 4> PairingMap::quadrants() const {
    return {{{"UU", &u1_, &u2_}, {"DD", &d1_, &d2_}, {"UD", &u1_, &d2_}, {"DU", &d1_, &u2_}}};
}

}  // namespace map
