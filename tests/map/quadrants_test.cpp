/*
 * Checks PairingMap as built from ranked sides. At step 1, its diagonal repeats
 * concord::overlapsOf's up and down counts. Population and draws count only keys that both sides
 * rank. A limit cuts every list short without shrinking the population. geneList builds lists with
 * chosen p-values, ties included, and overlapsOf flattens a quadrant through forEachRow.
 */
#include <gtest/gtest.h>

#include <set>

#include "concord/overlap.hpp"
#include "map/quadrants.hpp"

namespace map {
namespace {

// A list of tests with these p-values (ties included) and gene numbers.
concord::GeneList geneList(const std::vector<double>& pValues, const std::vector<std::uint32_t>& genes) {
    concord::GeneList list;
    // Only the first score field varies; the other two stay fixed at 1.0 and 0.0.
    for (const double p : pValues) list.scores.push_back({p, 1.0, 0.0});
    list.genes = genes;
    return list;
}

const core::SigMeasure& byPValue() { return core::significanceMeasures()[0]; }

// The quadrant's overlaps, row-major.
std::vector<std::int64_t> overlapsOf(const QuadrantMap& q) {
    std::vector<std::int64_t> cells;
    q.forEachRow(
        [&](std::size_t, const std::vector<std::int64_t>& row) { cells.insert(cells.end(), row.begin(), row.end()); });
    return cells;
}

TEST(PairingMap, DiagonalOfStepOneIsConcordsCountsWithTiedRanks) {
    concord::Side side1, side2;
    side1.up = geneList({0.1, 0.01, 0.01, 0.5, 0.01, 0.2}, {0, 1, 2, 3, 4, 5});
    side1.down = geneList({0.3, 0.3, 0.3, 0.02, 0.4, 0.3}, {6, 7, 8, 9, 10, 11});
    side2.up = geneList({0.2, 0.2, 0.01, 0.2, 0.03, 0.2}, {4, 2, 0, 7, 1, 6});
    side2.down = geneList({0.05, 0.05, 0.05, 0.05, 0.05, 0.05}, {8, 9, 3, 10, 11, 5});
    const concord::RankedSides ranked = concord::rankSides(byPValue(), side1, byPValue(), side2);
    const PairingMap m(ranked, 100, MapOptions{1, 100, false});
    const std::vector<concord::GLOverlap> overlaps = concord::overlapsOf(100, ranked);
    ASSERT_EQ(overlaps.size(), 6u);
    const auto quadrants = m.quadrants();
    ASSERT_EQ(quadrants[0].name, "UU");
    ASSERT_EQ(quadrants[1].name, "DD");
    const std::vector<std::int64_t> uu = overlapsOf(quadrants[0]), dd = overlapsOf(quadrants[1]);
    // The row stride of the flattened quadrant is the number of column places.
    const std::size_t columns = quadrants[0].columns->places.size();
    for (std::size_t n = 1; n <= overlaps.size(); ++n) {
        // With step 1, cell (n-1, n-1) covers the top n of both lists, so it must equal the nth
        // overlap count.
        EXPECT_EQ(uu[(n - 1) * columns + (n - 1)], overlaps[n - 1].olUpReg) << n;
        EXPECT_EQ(dd[(n - 1) * columns + (n - 1)], overlaps[n - 1].olDownReg) << n;
    }
    // Genes 0 to 11 each appear on both sides, giving 12.
    EXPECT_EQ(m.population(), 12);
}

TEST(PairingMap, PopulationAndDrawsAreTheKeysBothSidesRank) {
    // Keys 20 and 21 are listed on side 1 only; key 3 repeats on side 2.
    concord::Side side1, side2;
    side1.up = geneList({0.1, 0.2, 0.3, 0.4}, {20, 1, 2, 3});
    side1.down = geneList({0.1, 0.2}, {4, 21});
    side2.up = geneList({0.1, 0.2, 0.3}, {3, 3, 1});
    side2.down = geneList({0.1, 0.2}, {2, 4});
    const concord::RankedSides ranked = concord::rankSides(byPValue(), side1, byPValue(), side2);
    const PairingMap m(ranked, 100, MapOptions{1, 100, false});
    EXPECT_EQ(m.population(), 4);  // keys 1, 2, 3, 4
    const auto quadrants = m.quadrants();
    const QuadrantMap& uu = quadrants[0];
    // Rows keep every place, but key 20 is not counted, so draws start at 0 and reach 3 by place
    // 4.
    EXPECT_EQ(uu.rows->places, (std::vector<std::int64_t>{1, 2, 3, 4}));
    EXPECT_EQ(uu.rows->draws, (std::vector<std::int64_t>{0, 1, 2, 3}));
    EXPECT_EQ(uu.columns->places, (std::vector<std::int64_t>{1, 2, 3}));
    // The repeated key 3 counts once: place 2 adds nothing, and key 1 at place 3 makes 2.
    EXPECT_EQ(uu.columns->draws, (std::vector<std::int64_t>{1, 1, 2}));
    const QuadrantMap& du = quadrants[3];
    EXPECT_EQ(du.name, "DU");
    // Key 21 at place 2 is unranked on side 2, so draws stay at 1.
    EXPECT_EQ(du.rows->draws, (std::vector<std::int64_t>{1, 1}));
}

TEST(PairingMap, TheLimitEndsEveryList) {
    concord::Side side;
    side.up = geneList({0.1, 0.2, 0.3, 0.4, 0.5}, {0, 1, 2, 3, 4});
    side.down = geneList({0.1, 0.2, 0.3}, {5, 6, 7});
    const concord::RankedSides ranked = concord::rankSides(byPValue(), side, byPValue(), side);
    const PairingMap limited(ranked, 2, MapOptions{1, 100, false});
    EXPECT_EQ(limited.population(), 8);  // the limit does not shrink the population
    EXPECT_EQ(limited.quadrants()[0].rows->places, (std::vector<std::int64_t>{1, 2}));
    // Both sides are the same list, so at limit 2 the overlaps are 1, 1, 1, and 2 at the shared
    // top two.
    EXPECT_EQ(overlapsOf(limited.quadrants()[0]), (std::vector<std::int64_t>{1, 1, 1, 2}));
    const PairingMap none(ranked, 0, MapOptions{1, 100, false});
    // A limit of 0 leaves every quadrant empty, and forEachRow yields no values.
    for (const QuadrantMap& q : none.quadrants()) {
        EXPECT_EQ(q.cells(), 0u);
        EXPECT_EQ(overlapsOf(q), std::vector<std::int64_t>{});
    }
}

}  // namespace
}  // namespace map
