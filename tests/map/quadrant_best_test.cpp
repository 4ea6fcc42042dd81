/*
 * Checks that quadrantBest, which skips cells whose bound cannot beat the best so far, picks the
 * same cell as a scan of every cell. It also checks that SignedLog10PBounds never falls below the
 * magnitude of signedLog10P. The reference scan feeds each cell's signedLog10P to a BestCellFinder
 * in row-major order. Whenever the finder's best index equals the running cell index, it records
 * that cell's row, column and overlap. Random ranked sides with controlled agreement at the top
 * drive a PairingMap at grid steps 1 to 7. Results are compared field by field, with doubles
 * compared by their bit patterns.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <numeric>
#include <random>

#include "concord/overlap.hpp"
#include "map/best_cell.hpp"
#include "map/quadrant_best.hpp"
#include "map/significance.hpp"

namespace map {
namespace {

// Every cell computed, in order: what quadrantBest must equal, bit for bit.
QuadrantBest everyCell(std::int64_t population, const QuadrantMap& q) {
    BestCellFinder finder(q.cells());
    QuadrantBest found;
    // Counts cells across rows in the same row-major order the finder receives them, so bestIndex
    // can be mapped back to (a, b).
    std::size_t index = 0;
    q.forEachRow([&](std::size_t a, const std::vector<std::int64_t>& overlaps) {
        for (std::size_t b = 0; b < overlaps.size(); ++b, ++index) {
            // A cell's draw is the population, the row's draws, the column's draws and that cell's
            // overlap.
            finder.add(signedLog10P({population, q.rows->draws[a], q.columns->draws[b], overlaps[b]}));
            // Coordinates change only when the cell just added is the finder's current best, so
            // how ties resolve is left entirely to BestCellFinder.
            if (finder.bestIndex() == index) {
                found.row = a;
                found.column = b;
                found.overlap = overlaps[b];
            }
        }
    });
    // The best value comes from the finder, not from recomputing the recorded cell.
    found.best = finder.result();
    return found;
}

// Copies the double's 64-bit pattern so that EXPECT_EQ tells -0.0 from 0.0 and compares NaNs
// exactly.
std::uint64_t bits(double x) {
    std::uint64_t b;
    std::memcpy(&b, &x, sizeof b);
    return b;
}

// A list of `length` distinct genes of 0..universe-1, the first `agree` of
// them from `leading` (so that the two sides agree at the top), by p-value.
concord::GeneList randomList(std::mt19937& rng, std::uint32_t universe, std::size_t length,
                             const std::vector<std::uint32_t>& leading, std::size_t agree) {
    std::vector<std::uint32_t> genes(universe);
    std::iota(genes.begin(), genes.end(), 0u);
    std::shuffle(genes.begin(), genes.end(), rng);
    // Moves each leading gene into position k; leading genes are distinct, so earlier swaps never
    // displace one already placed.
    for (std::size_t k = 0; k < agree && k < leading.size(); ++k) {
        std::iter_swap(genes.begin() + static_cast<std::ptrdiff_t>(k), std::find(genes.begin(), genes.end(), leading[k]));
    }
    // Truncation after the swaps means an agree count larger than length leaves only the first
    // length leading genes.
    genes.resize(length);
    concord::GeneList list;
    // P-values rise strictly with position (0.001, 0.002, ...), so each gene's rank is its place
    // in the list.
    for (std::size_t k = 0; k < length; ++k) list.scores.push_back({0.001 * static_cast<double>(k + 1), 1.0, 0.0});
    list.genes = genes;
    return list;
}

// Skipping the cells whose bound falls short changes nothing: random lists
// from no agreement to strong agreement (one very high cell, most skipped),
// lists of one gene to hundreds, grids of step 1 and coarser.
TEST(QuadrantBest, EqualsComputingEveryCell) {
    std::mt19937 rng{0x5eed};
    const core::SigMeasure& byPValue = core::significanceMeasures()[0];
    for (int round = 0; round < 60; ++round) {
        // Universe ranges from 2 to 400 genes.
        const auto universe = static_cast<std::uint32_t>(std::uniform_int_distribution<int>(2, 400)(rng));
        // A lambda, so each list draws its own length in 1..universe/2+1; for example, universe 2
        // gives length 1 or 2.
        const auto length = [&] { return std::uniform_int_distribution<std::size_t>(1, universe / 2 + 1)(rng); };
        const std::size_t agree = std::uniform_int_distribution<std::size_t>(0, universe / 2)(rng);
        concord::Side side1, side2;
        side1.up = randomList(rng, universe, length(), {}, 0);
        side1.down = randomList(rng, universe, length(), {}, 0);
        side2.up = randomList(rng, universe, length(), side1.up.genes, agree);
        // Down lists share only half as many top genes as the up lists, giving a second level of
        // agreement.
        side2.down = randomList(rng, universe, length(), side1.down.genes, agree / 2);
        const concord::RankedSides ranked = concord::rankSides(byPValue, side1, byPValue, side2);
        const std::int64_t step = std::uniform_int_distribution<std::int64_t>(1, 7)(rng);
        const PairingMap m(ranked, 1000, MapOptions{step, 100, false});
        for (const QuadrantMap& q : m.quadrants()) {
            const auto found = quadrantBest(m.population(), q);
            // A quadrant with no cells must give no result rather than a default cell.
            if (q.cells() == 0) {
                EXPECT_FALSE(found);
                continue;
            }
            ASSERT_TRUE(found);
            const QuadrantBest expected = everyCell(m.population(), q);
            EXPECT_EQ(found->row, expected.row) << round << " " << q.name;
            EXPECT_EQ(found->column, expected.column) << round << " " << q.name;
            EXPECT_EQ(found->overlap, expected.overlap) << round << " " << q.name;
            EXPECT_EQ(bits(found->best.signedLog10P), bits(expected.best.signedLog10P)) << round << " " << q.name;
            EXPECT_EQ(bits(found->best.adjusted), bits(expected.best.adjusted)) << round << " " << q.name;
        }
    }
}

TEST(QuadrantBest, BoundIsNeverBelowTheValue) {
    for (const std::int64_t population : {1, 7, 60, 500, 20000}) {
        const SignedLog10PBounds bound(population);
        // Rows step by population/9 and columns by population/7, at least 1, so populations 1 and
        // 7 visit every draw count.
        for (std::int64_t i = 0; i <= population; i += std::max<std::int64_t>(1, population / 9)) {
            for (std::int64_t j = 0; j <= population; j += std::max<std::int64_t>(1, population / 7)) {
                // Overlap runs over the feasible range max(0, i+j-N)..min(i, j); with N 60, i 54
                // and j 48, that is 42..48.
                for (std::int64_t k = std::max<std::int64_t>(0, i + j - population); k <= std::min(i, j); ++k) {
                    const CellDraw cell{population, i, j, k};
                    // The 1e-10 slack absorbs rounding between the bound and the exact value.
                    EXPECT_GE(bound(i, j, k) + 1e-10, std::fabs(signedLog10P(cell)))
                        << population << " " << i << " " << j << " " << k;
                }
            }
        }
    }
}

}  // namespace
}  // namespace map
