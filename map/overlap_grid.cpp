#include "map/overlap_grid.hpp"

#include <algorithm>

namespace map {
namespace {

constexpr std::int32_t kAbsent = -1;

// For each place p of a list (0-based) below places.back(), the index of the
// first grid place above p: the grid column from which on the key at p lies
// in the top.
std::vector<std::int32_t> bucketsOf(const std::vector<std::int64_t>& places) {
    std::vector<std::int32_t> bucket(places.empty() ? 0 : static_cast<std::size_t>(places.back()));
    std::size_t p = 0;
    for (std::size_t b = 0; b < places.size(); ++b) {
        for (; p < static_cast<std::size_t>(places[b]); ++p) bucket[p] = static_cast<std::int32_t>(b);
    }
    return bucket;
}

}  // namespace

void forEachOverlapRow(const std::vector<std::uint32_t>& keys1, const std::vector<std::int64_t>& places1,
                       const std::vector<std::uint32_t>& keys2, const std::vector<std::int64_t>& places2,
                       const OverlapRow& row) {
    if (places1.empty() || places2.empty()) return;
    const auto end1 = static_cast<std::size_t>(places1.back()), end2 = static_cast<std::size_t>(places2.back());
    std::uint32_t keyCount = 0;
    for (std::size_t p = 0; p < end1; ++p) keyCount = std::max(keyCount, keys1[p] + 1);
    // The column of each key's first place on list 2.
    const std::vector<std::int32_t> buckets2 = bucketsOf(places2);
    std::vector<std::int32_t> column(keyCount, kAbsent);
    for (std::size_t p = end2; p-- > 0;) {
        if (keys2[p] < keyCount) column[keys2[p]] = buckets2[p];
    }
    // placed[b]: the keys of the rows so far whose column is b. A row's
    // places on list 1 are those below its place and not below the row
    // before's; a key found again later finds its column taken.
    std::vector<std::int64_t> placed(places2.size(), 0), overlaps(places2.size());
    std::size_t p = 0;
    for (std::size_t a = 0; a < places1.size(); ++a) {
        for (; p < static_cast<std::size_t>(places1[a]); ++p) {
            std::int32_t& c = column[keys1[p]];
            if (c == kAbsent) continue;
            ++placed[static_cast<std::size_t>(c)];
            c = kAbsent;
        }
        std::int64_t sum = 0;
        for (std::size_t b = 0; b < places2.size(); ++b) overlaps[b] = sum += placed[b];
        row(a, overlaps);
    }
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
