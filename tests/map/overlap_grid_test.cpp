/*
 * These tests check forEachOverlapRow against plain set intersection. For each pair of grid places
 * i and j from gridPlaces, the overlap is the number of keys shared by the first i keys of list 1
 * and the first j keys of list 2. overlapGrid flattens the rows row-major and also checks that
 * they come in order and have one value per place of list 2. The tests cover fixed edge cases,
 * such as empty lists, repeats and steps beyond the length, plus random lists. A last test checks
 * distinctCountedAt on one small case.
 */
#include <gtest/gtest.h>

#include <random>
#include <set>

#include "map/grid.hpp"
#include "map/overlap_grid.hpp"

namespace map {
namespace {

using Keys = std::vector<std::uint32_t>;
using Places = std::vector<std::int64_t>;

// The overlap at every cell, row-major, as the rows come.
std::vector<std::int64_t> overlapGrid(const Keys& keys1, const Places& places1, const Keys& keys2,
                                      const Places& places2) {
    // next tracks the row that should come next, so skipped, repeated or out-of-order rows fail.
    std::vector<std::int64_t> grid;
    std::size_t next = 0;
    forEachOverlapRow(keys1, places1, keys2, places2, [&](std::size_t a, const std::vector<std::int64_t>& row) {
        EXPECT_EQ(a, next++);
        EXPECT_EQ(row.size(), places2.size());
        grid.insert(grid.end(), row.begin(), row.end());
    });
    return grid;
}

// The overlap at every cell by intersecting the two tops as sets.
std::vector<std::int64_t> bruteForce(const Keys& keys1, const Places& places1, const Keys& keys2,
                                     const Places& places2) {
    // Each top is a set, so a repeated key counts once. For example, with {a,a,b,c,a} and
    // {b,a,a,d,b} at places 2 and 2, top1 is {a} and top2 is {a,b}, giving 1.
    std::vector<std::int64_t> grid;
    for (const std::int64_t i : places1) {
        const std::set<std::uint32_t> top1(keys1.begin(), keys1.begin() + i);
        for (const std::int64_t j : places2) {
            const std::set<std::uint32_t> top2(keys2.begin(), keys2.begin() + j);
            std::int64_t shared = 0;
            for (const std::uint32_t k : top1) shared += top2.count(k);
            grid.push_back(shared);
        }
    }
    return grid;
}

TEST(ForEachOverlapRow, EqualsSetIntersectionOfTheTops) {
    // The letters are distinct keys 0 to 7.
    enum : std::uint32_t { a, b, c, d, e, f, g, h };
    const struct {
        const char* what;
        Keys keys1, keys2;
        std::optional<std::int64_t> step;
        std::int64_t max;
    } cases[] = {
        {"identical lists", {a, b, c, d, e}, {a, b, c, d, e}, 1, 100},
        {"reversed", {a, b, c, d, e}, {e, d, c, b, a}, 1, 100},
        {"disjoint", {a, b, c}, {d, e, f, g}, 1, 100},
        {"list 1 empty", {}, {a, b}, 1, 100},
        {"list 2 empty", {a, b}, {}, 1, 100},
        {"step not dividing the lengths", {a, b, c, d, e, f, g}, {g, a, h, c, b}, 3, 100},
        {"step beyond the lengths: only the ends", {a, b, c}, {c, b}, 10, 100},
        {"max below the lengths: then the ends", {a, b, c, d, e, f, g, h}, {h, g, a, b, c, d, e, f}, 2, 5},
        {"repeated keys count once, at their first place", {a, a, b, c, a}, {b, a, a, d, b}, 1, 100},
        {"keys of one list only", {a, e, b, f}, {b, g, a, h}, 1, 100},
    };
    for (const auto& t : cases) {
        // Both lists use the same step and max, but each list uses its own length.
        const Places places1 = gridPlaces(static_cast<std::int64_t>(t.keys1.size()), t.step, t.max);
        const Places places2 = gridPlaces(static_cast<std::int64_t>(t.keys2.size()), t.step, t.max);
        EXPECT_EQ(overlapGrid(t.keys1, places1, t.keys2, places2), bruteForce(t.keys1, places1, t.keys2, places2))
            << t.what;
    }
}

TEST(ForEachOverlapRow, EqualsSetIntersectionOnRandomLists) {
    std::mt19937 rng{0x5eed};
    for (int round = 0; round < 300; ++round) {
        // Small universes force repeated keys. Lengths from 0 to 49 include empty lists. A null
        // step a quarter of the time exercises gridPlaces' own step.
        const std::uint32_t universe = 1 + rng() % 60;
        Keys keys1(rng() % 50), keys2(rng() % 50);
        for (auto& k : keys1) k = rng() % universe;  // repeats included
        for (auto& k : keys2) k = rng() % universe;
        const std::optional<std::int64_t> step =
            rng() % 4 == 0 ? std::nullopt : std::optional<std::int64_t>(1 + rng() % 7);
        const std::int64_t max = 1 + rng() % 60;
        const Places places1 = gridPlaces(static_cast<std::int64_t>(keys1.size()), step, max);
        const Places places2 = gridPlaces(static_cast<std::int64_t>(keys2.size()), step, max);
        ASSERT_EQ(overlapGrid(keys1, places1, keys2, places2), bruteForce(keys1, places1, keys2, places2))
            << "round " << round;
    }
}

TEST(DistinctCountedAt, CountsMarkedKeysOnceEach) {
    // Only key indices that exist and are marked true are counted.
    const std::vector<bool> counted = {true, false, true, true};
    // Key 1 is not counted, key 2 repeats, key 7 lies beyond the marks.
    const Keys keys = {0, 1, 2, 2, 7, 3};
    // Walking the prefixes of keys: {0} gives 1. Adding 1 (unmarked) keeps 1. Adding 2 gives 2.
    // The repeat of 2 keeps 2. Adding 7 (beyond the marks) keeps 2. Adding 3 gives 3.
    EXPECT_EQ(distinctCountedAt(keys, {1, 2, 3, 4, 5, 6}, counted), (Places{1, 1, 2, 2, 2, 3}));
    // Asking at places 4 and 6 only gives the same values the full walk had there.
    EXPECT_EQ(distinctCountedAt(keys, {4, 6}, counted), (Places{2, 3}));
    EXPECT_EQ(distinctCountedAt({}, {}, counted), Places{});
}

}  // namespace
}  // namespace map
