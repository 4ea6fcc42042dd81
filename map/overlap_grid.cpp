#include "map/overlap_grid.hpp"

#include <algorithm>

namespace map {
namespace {

constexpr std::int32_t kAbsent = -1;

// For each place p of a list (0-based) below places.back(), the index of the
// first grid place above p: the grid row (or column) from which on the key
// at p lies in the top.
std::vector<std::int32_t> bucketsOf(const std::vector<std::int64_t>& places) {
    std::vector<std::int32_t> bucket(places.empty() ? 0 : static_cast<std::size_t>(places.back()));
    std::size_t p = 0;
    for (std::size_t b = 0; b < places.size(); ++b) {
        for (; p < static_cast<std::size_t>(places[b]); ++p) bucket[p] = static_cast<std::int32_t>(b);
    }
    return bucket;
}

}  // namespace

std::vector<std::int64_t> overlapGrid(const std::vector<std::uint32_t>& keys1, const std::vector<std::int64_t>& places1,
                                      const std::vector<std::uint32_t>& keys2,
                                      const std::vector<std::int64_t>& places2) {
    const std::size_t rows = places1.size(), columns = places2.size();
    std::vector<std::int64_t> grid(rows * columns, 0);
    if (rows == 0 || columns == 0) return grid;
    const auto end1 = static_cast<std::size_t>(places1.back()), end2 = static_cast<std::size_t>(places2.back());
    std::uint32_t keyCount = 0;
    for (std::size_t p = 0; p < end1; ++p) keyCount = std::max(keyCount, keys1[p] + 1);
    // The column of each key's first place on list 2.
    const std::vector<std::int32_t> buckets2 = bucketsOf(places2);
    std::vector<std::int32_t> column(keyCount, kAbsent);
    for (std::size_t p = end2; p-- > 0;) {
        if (keys2[p] < keyCount) column[keys2[p]] = buckets2[p];
    }
    // Each key at its first place on list 1 (later places find its column taken).
    const std::vector<std::int32_t> buckets1 = bucketsOf(places1);
    for (std::size_t p = 0; p < end1; ++p) {
        std::int32_t& c = column[keys1[p]];
        if (c == kAbsent) continue;
        ++grid[static_cast<std::size_t>(buckets1[p]) * columns + static_cast<std::size_t>(c)];
        c = kAbsent;
    }
    for (std::size_t a = 0; a < rows; ++a) {
        std::int64_t* row = &grid[a * columns];
        for (std::size_t b = 1; b < columns; ++b) row[b] += row[b - 1];
        if (a > 0) {
            const std::int64_t* above = row - columns;
            for (std::size_t b = 0; b < columns; ++b) row[b] += above[b];
        }
    }
    return grid;
}

std::vector<std::int64_t> distinctCountedAt(const std::vector<std::uint32_t>& keys,
                                            const std::vector<std::int64_t>& places, const std::vector<bool>& counted) {
    std::vector<std::int64_t> at(places.size());
    std::vector<bool> seen(counted.size());
    std::int64_t count = 0;
    std::size_t p = 0;
    for (std::size_t b = 0; b < places.size(); ++b) {
        for (; p < static_cast<std::size_t>(places[b]); ++p) {
            const std::uint32_t key = keys[p];
            if (key < counted.size() && counted[key] && !seen[key]) {
                seen[key] = true;
                ++count;
            }
        }
        at[b] = count;
    }
    return at;
}

}  // namespace map
