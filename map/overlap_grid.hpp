// The overlaps of one quadrant at every cell of its grid, by counting: each
// key on both lists is placed once, at (the first grid row whose top holds
// it on list 1, the first grid column whose top holds it on list 2), and the
// overlap of a cell is the count of keys placed at or before it in both
// directions, a 2-D cumulative sum. The rows are produced in order, each
// from the one before: O(keys + cells) time, never a set intersection per
// cell, and memory for the keys and one row, whatever the number of rows.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace map {

// Called with a row's index a and its overlaps, overlaps[b] at column b.
using OverlapRow = std::function<void(std::size_t a, const std::vector<std::int64_t>& overlaps)>;

// For each row a in order: Overlap(i, j) = the number of distinct keys in
// both keys1[0, i) and keys2[0, j), for i = places1[a] and every j in
// places2 (places ascending, each within its list). A key repeated in a
// list is counted at its first place. No rows when either list has no places.
void forEachOverlapRow(const std::vector<std::uint32_t>& keys1, const std::vector<std::int64_t>& places1,
                       const std::vector<std::uint32_t>& keys2, const std::vector<std::int64_t>& places2,
                       const OverlapRow& row);

// The number of distinct keys marked in `counted` among keys[0, i), for i in
// places (ascending, each within the list).
std::vector<std::int64_t> distinctCountedAt(const std::vector<std::uint32_t>& keys,
                                            const std::vector<std::int64_t>& places, const std::vector<bool>& counted);

}  // namespace map
