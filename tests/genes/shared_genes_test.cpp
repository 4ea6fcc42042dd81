#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>

#include "concord/overlap.hpp"
#include "genes/run.hpp"
#include "genes/shared_genes.hpp"

namespace genes {
namespace {

using Keys = std::vector<std::uint32_t>;

TEST(SharedGenes, EachSharedKeyOnceAtItsFirstPositionOnEachSide) {
    struct Case {
        const char* name;
        Keys a, b;
        std::vector<SharedGene> expected;  // 0-based positions
    };
    const Case cases[] = {
        {"crossed", {1, 2, 3}, {2, 1, 4}, {{0, 1}, {1, 0}}},
        {"identical", {5, 6, 7}, {5, 6, 7}, {{0, 0}, {1, 1}, {2, 2}}},
        {"reversed", {1, 2, 3, 4}, {4, 3, 2, 1}, {{0, 3}, {1, 2}, {2, 1}, {3, 0}}},
        {"disjoint", {1, 2}, {3, 4}, {}},
        {"one side empty", {}, {3, 4}, {}},
        {"both empty", {}, {}, {}},
        // x, x against x, y: concord counts 1, 2; the gene is listed once.
        {"repeated in a", {9, 9}, {9, 8}, {{0, 0}}},
        {"repeated in b at a later position", {8, 9}, {9, 9}, {{1, 0}}},
        {"repeated on both sides", {3, 1, 3, 1}, {1, 1, 3, 3}, {{0, 2}, {1, 0}}},
    };
    for (const Case& c : cases) EXPECT_EQ(sharedGenes(c.a, c.b), c.expected) << c.name;
}

// Without repeated keys the genes listed at n are as many as concord counts
// at n, and each is found at its position on both sides.
TEST(SharedGenes, AsManyAsConcordCountsWithoutRepeatedKeys) {
    std::mt19937 rng{0x5eed};
    for (int round = 0; round < 200; ++round) {
        const std::size_t universe = 1 + rng() % 60;
        Keys a(universe), b(universe);
        std::iota(a.begin(), a.end(), 0u);
        std::iota(b.begin(), b.end(), 0u);
        std::shuffle(a.begin(), a.end(), rng);
        std::shuffle(b.begin(), b.end(), rng);
        const std::vector<std::int32_t> counts = concord::commonSigGeneCountsByNumSel(a, b, universe);
        for (std::size_t n = 1; n <= universe; ++n) {
            const Keys topA(a.begin(), a.begin() + static_cast<long>(n)), topB(b.begin(), b.begin() + static_cast<long>(n));
            const std::vector<SharedGene> shared = sharedGenes(topA, topB);
            ASSERT_EQ(static_cast<std::int32_t>(shared.size()), counts[n - 1]) << "round " << round << " n " << n;
            for (const SharedGene& g : shared) ASSERT_EQ(topA[g.rank1], topB[g.rank2]);
        }
    }
}

TEST(PairingNs, ChosenSizesUpToTheLastNAndTheLastForLarger) {
    struct Case {
        std::vector<std::int64_t> chosen;
        std::int64_t last;
        std::vector<std::int64_t> expected;
    };
    const Case cases[] = {
        {{10, 100, 500}, 1339, {10, 100, 500}},
        {{10, 100, 500}, 80, {10, 80}},
        {{100, 500}, 80, {80}},  // both beyond the lists: one block, not two alike
        {{100}, 100, {100}},
        {{10, 100}, 0, {}},  // nothing selected: no rows
    };
    for (const Case& c : cases) EXPECT_EQ(pairingNs(c.chosen, c.last), c.expected) << c.last;
}

}  // namespace
}  // namespace genes
