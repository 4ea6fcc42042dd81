// The overlaps of one quadrant at every cell of its grid, by counting: each
// key on both lists is placed once, at (the first grid row whose top holds
// it on list 1, the first grid column whose top holds it on list 2), and the
// overlap of a cell is the count of keys placed at or before it in both
// directions, a 2-D cumulative sum. O(keys + cells), never a set
// intersection per cell.
#pragma once

#include <cstdint>
#include <vector>

namespace map {

// Overlap(i, j) = the number of distinct keys in both keys1[0, i) and
// keys2[0, j), for i in places1 and j in places2 (ascending, each within its
// list); row-major: cell (a, b) at a * places2.size() + b. A key repeated
// in a list is counted at its first place.
std::vector<std::int64_t> overlapGrid(const std::vector<std::uint32_t>& keys1, const std::vector<std::int64_t>& places1,
                                      const std::vector<std::uint32_t>& keys2,
                                      const std::vector<std::int64_t>& places2);

// The number of distinct keys marked in `counted` among keys[0, i), for i in
// places (ascending, each within the list).
std::vector<std::int64_t> distinctCountedAt(const std::vector<std::uint32_t>& keys,
                                            const std::vector<std::int64_t>& places, const std::vector<bool>& counted);

}  // namespace map
