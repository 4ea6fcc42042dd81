#include <gtest/gtest.h>

#include <set>

#include "concord/overlap.hpp"
#include "map/quadrants.hpp"

namespace map {
namespace {

// A list of tests with these p-values (ties included) and gene numbers.
concord::GeneList geneList(const std::vector<double>& pValues, const std::vector<std::uint32_t>& genes) {
    concord::GeneList list;
    for (const double p : pValues) list.scores.push_back({p, 1.0, 0.0});
    list.genes = genes;
    return list;
}

const core::SigMeasure& byPValue() { return core::significanceMeasures()[0]; }

TEST(PairingMap, DiagonalOfStepOneIsConcordsCountsWithTiedRanks) {
    concord::Side side1, side2;
    side1.up = geneList({0.1, 0.01, 0.01, 0.5, 0.01, 0.2}, {0, 1, 2, 3, 4, 5});
    side1.down = geneList({0.3, 0.3, 0.3, 0.02, 0.4, 0.3}, {6, 7, 8, 9, 10, 11});
    side2.up = geneList({0.2, 0.2, 0.01, 0.2, 0.03, 0.2}, {4, 2, 0, 7, 1, 6});
    side2.down = geneList({0.05, 0.05, 0.05, 0.05, 0.05, 0.05}, {8, 9, 3, 10, 11, 5});
    const concord::RankedSides ranked = concord::rankSides(byPValue(), side1, byPValue(), side2);
    const PairingMap m = pairingMap(ranked, 100, MapOptions{1, 100, false});
    const std::vector<concord::GLOverlap> overlaps = concord::overlapsOf(100, ranked);
    ASSERT_EQ(overlaps.size(), 6u);
    const QuadrantMap& uu = m.quadrants[0];
    const QuadrantMap& dd = m.quadrants[1];
    ASSERT_EQ(uu.name, "UU");
    ASSERT_EQ(dd.name, "DD");
    for (std::size_t n = 1; n <= overlaps.size(); ++n) {
        EXPECT_EQ(uu.overlaps[(n - 1) * uu.places2.size() + (n - 1)], overlaps[n - 1].olUpReg) << n;
        EXPECT_EQ(dd.overlaps[(n - 1) * dd.places2.size() + (n - 1)], overlaps[n - 1].olDownReg) << n;
    }
    EXPECT_EQ(m.population, 12);
}

TEST(PairingMap, PopulationAndDrawsAreTheKeysBothSidesRank) {
    // Keys 20 and 21 are listed on side 1 only; key 3 repeats on side 2.
    concord::Side side1, side2;
    side1.up = geneList({0.1, 0.2, 0.3, 0.4}, {20, 1, 2, 3});
    side1.down = geneList({0.1, 0.2}, {4, 21});
    side2.up = geneList({0.1, 0.2, 0.3}, {3, 3, 1});
    side2.down = geneList({0.1, 0.2}, {2, 4});
    const concord::RankedSides ranked = concord::rankSides(byPValue(), side1, byPValue(), side2);
    const PairingMap m = pairingMap(ranked, 100, MapOptions{1, 100, false});
    EXPECT_EQ(m.population, 4);  // keys 1, 2, 3, 4
    const QuadrantMap& uu = m.quadrants[0];
    EXPECT_EQ(uu.places1, (std::vector<std::int64_t>{1, 2, 3, 4}));
    EXPECT_EQ(uu.draws1, (std::vector<std::int64_t>{0, 1, 2, 3}));
    EXPECT_EQ(uu.places2, (std::vector<std::int64_t>{1, 2, 3}));
    EXPECT_EQ(uu.draws2, (std::vector<std::int64_t>{1, 1, 2}));
    const QuadrantMap& du = m.quadrants[3];
    EXPECT_EQ(du.name, "DU");
    EXPECT_EQ(du.draws1, (std::vector<std::int64_t>{1, 1}));
}

TEST(PairingMap, TheLimitEndsEveryList) {
    concord::Side side;
    side.up = geneList({0.1, 0.2, 0.3, 0.4, 0.5}, {0, 1, 2, 3, 4});
    side.down = geneList({0.1, 0.2, 0.3}, {5, 6, 7});
    const concord::RankedSides ranked = concord::rankSides(byPValue(), side, byPValue(), side);
    const PairingMap limited = pairingMap(ranked, 2, MapOptions{1, 100, false});
    EXPECT_EQ(limited.population, 8);  // the limit does not shrink the population
    EXPECT_EQ(limited.quadrants[0].places1, (std::vector<std::int64_t>{1, 2}));
    EXPECT_EQ(limited.quadrants[0].overlaps, (std::vector<std::int64_t>{1, 1, 1, 2}));
    const PairingMap none = pairingMap(ranked, 0, MapOptions{1, 100, false});
    for (const QuadrantMap& q : none.quadrants) EXPECT_EQ(q.cells(), 0u);
}

}  // namespace
}  // namespace map
