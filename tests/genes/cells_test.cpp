/*
 * Checks the gene list of a map cell: sharedGenes on the top i keys of one list and the top j keys
 * of the other must name exactly the keys of a plain set intersection, and must be as long as the
 * overlap that map::forEachOverlapRow reports for that cell. Table cases then cover how givenCell
 * cuts a chosen cell to the list sizes and how cellChoice reads "best" or "i,j".
 */
#include <gtest/gtest.h>

#include <random>
#include <set>

#include "core/failure.hpp"
#include "genes/cells.hpp"
#include "genes/shared_genes.hpp"
#include "map/overlap_grid.hpp"

namespace genes {
namespace {

using Keys = std::vector<std::uint32_t>;

// The genes of a cell I,J (the top I of one list against the top J of the
// other, repeated keys and all) against a plain set intersection and against
// the overlap the map counts at that cell.
TEST(CellGenes, MatchBruteForceAndTheMapsOverlapAtEveryCell) {
    std::mt19937 rng{0x5eed};
    for (int round = 0; round < 300; ++round) {
        // A universe of 1 to 12 keys makes repeated keys common. List a may be empty (0 to 9
        // keys), while b always has 1 to 10.
        const std::uint32_t universe = 1 + rng() % 12;
        Keys a(rng() % 10), b(1 + rng() % 10);
        for (auto& k : a) k = rng() % universe;
        for (auto& k : b) k = rng() % universe;
        std::vector<std::int64_t> placesA, placesB;
        for (std::int64_t i = 1; i <= static_cast<std::int64_t>(a.size()); ++i) placesA.push_back(i);
        for (std::int64_t j = 1; j <= static_cast<std::int64_t>(b.size()); ++j) placesB.push_back(j);
        map::forEachOverlapRow(a, placesA, b, placesB, [&](std::size_t row, const std::vector<std::int64_t>& overlaps) {
            // The callback's row index is 0-based, so row r stands for the top r + 1 keys of a.
            const std::size_t i = row + 1;
            for (std::size_t j = 1; j <= b.size(); ++j) {
                const Keys topA(a.begin(), a.begin() + static_cast<long>(i));
                const Keys topB(b.begin(), b.begin() + static_cast<long>(j));
                const std::set<std::uint32_t> inA(topA.begin(), topA.end()), inB(topB.begin(), topB.end());
                std::set<std::uint32_t> both;
                for (const auto k : inA) {
                    if (inB.count(k)) both.insert(k);
                }
                std::set<std::uint32_t> listed;
                for (const SharedGene& g : sharedGenes(topA, topB)) {
                    // The positions of each listed gene index the two top lists and must name the
                    // same key on both sides.
                    ASSERT_EQ(topA[g.rank1], topB[g.rank2]);
                    listed.insert(topA[g.rank1]);
                }
                EXPECT_EQ(listed, both) << "round " << round << " cell " << i << "," << j;
                // The overlaps of a row are indexed by column, so cell j is at j - 1.
                EXPECT_EQ(static_cast<std::int64_t>(sharedGenes(topA, topB).size()), overlaps[j - 1])
                    << "round " << round << " cell " << i << "," << j;
            }
        });
    }
}

TEST(CellGenes, GivenCellIsCutAtTheListsAndAbsentForAnEmptyList) {
    struct Case {
        std::int64_t i, j, rows, columns;
        std::optional<Cell> expected;
    };
    // A cell beyond the lists is cut to them; for example 10,20 with 5 rows gives 5,20, and with 5
    // rows and 3 columns gives 5,3. A count of zero on either side gives no cell.
    const Case cases[] = {
        {10, 20, 100, 100, Cell{10, 20}},
        {10, 20, 5, 100, Cell{5, 20}},
        {10, 20, 5, 3, Cell{5, 3}},
        {10, 20, 0, 3, std::nullopt},
        {10, 20, 4, 0, std::nullopt},
    };
    for (const Case& c : cases) {
        const auto got = givenCell(CellChoice{false, c.i, c.j}, c.rows, c.columns);
        ASSERT_EQ(got.has_value(), c.expected.has_value());
        if (got) {
            EXPECT_EQ(got->i, c.expected->i);
            EXPECT_EQ(got->j, c.expected->j);
        }
    }
}

TEST(CellGenes, ReadsTheChoiceAfterCells) {
    EXPECT_TRUE(cellChoice("best").best);
    const CellChoice cell = cellChoice("100,7");
    EXPECT_EQ(cell.i, 100);
    EXPECT_EQ(cell.j, 7);
    // These are refused: empty text, a zero index, a missing or non-numeric second part, a
    // negative value, "Best" in another case, three parts, and a value that overflows.
    for (const char* bad : {"", "0,5", "5", "5,", "5,x", "-1,5", "Best", "1,2,3", "99999999999999999999,1"}) {
        EXPECT_THROW(cellChoice(bad), core::Failure) << bad;
    }
}

}  // namespace
}  // namespace genes
