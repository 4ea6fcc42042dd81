/*
 * Builds, for each platform, an open-addressing table from gene id to its rows, and fills
 * GeneIdsByPosition's memory when its quick check misses. The constructor walks the mapping one
 * platform run at a time. It sizes each table to a power of two above four thirds of the run's ids
 * and appends each id's row positions to one shared array, recording where they start. Lookups
 * hash the text and probe linearly.
 */
#include "tabulate/row_index.hpp"

#include <bit>
#include <functional>

namespace tabulate {

const PlatformRows RowIndex::kNoPlatform;

std::size_t PlatformRows::slotOf(std::string_view mfrGeneId) const {
    // The mask works only because the size is a power of two. Probing stops at a free slot (count
    // 0) or the matching id, and the table is never full, so the loop ends.
    const std::size_t mask = slots_.size() - 1;
    std::size_t slot = std::hash<std::string_view>{}(mfrGeneId)&mask;
    while (slots_[slot].count != 0 && slots_[slot].id.text() != mfrGeneId) slot = (slot + 1) & mask;
    return slot;
}

const PlatformRows::Entry* PlatformRows::find(std::string_view mfrGeneId) const {
    if (slots_.empty()) return nullptr;
    const Entry& entry = slots_[slotOf(mfrGeneId)];
    return entry.count != 0 ? &entry : nullptr;
}

RowIndex::RowIndex(const core::MfrRefSeqsMap& mapping, const Layout& layout) {
    // The mapping is ordered by platform first, so each platform's ids are one run of entries.
    for (auto run = mapping.begin(); run != mapping.end();) {
        auto end = run;
        std::size_t ids = 0;
        for (; end != mapping.end() && end->first.first == run->first.first; ++end) ++ids;
        PlatformRows& platform = platforms_[run->first.first];
        // For example, 6 ids give 6 + 2 + 1 = 9, rounded up to 16 slots, which stays under three
        // quarters full.
        platform.slots_.resize(std::bit_ceil(ids + ids / 3 + 1));
        for (; run != end; ++run) {
            PlatformRows::Entry& entry = platform.slots_[platform.slotOf(run->first.second.text())];
            entry.id = run->first.second;
            entry.first = static_cast<std::uint32_t>(platform.rows_.size());
            for (const core::RefSeq& refSeq : run->second) {
                // value() throws if a reference sequence is not a row of `layout`, so `layout`
                // must come from this mapping.
                platform.rows_.push_back(static_cast<std::uint32_t>(rowIndex(layout, refSeq).value()));
            }
            entry.count = static_cast<std::uint32_t>(run->second.size());
        }
    }
}

GeneIdRows GeneIdsByPosition::findAndRemember(const PlatformRows& platform, std::size_t position,
                                              std::string_view mfrGeneId) {
    // The remembered entries point into the previous platform's table, so a change of platform
    // drops them.
    if (&platform != platform_) {
        platform_ = &platform;
        remembered_.clear();
    }
    const PlatformRows::Entry* const entry = platform.find(mfrGeneId);
    if (position >= kMaxPositions) return rowsOf(entry, platform);
    // A length no cell can match (the slot stays a miss) until an id is remembered.
    constexpr auto kNoText = static_cast<std::uint8_t>(sizeof Remembered::text + 1);
    if (position >= remembered_.size()) remembered_.resize(position + 1, Remembered{nullptr, 0, 0, kNoText, {}});
    Remembered& r = remembered_[position];
    // The slot is replaced even on a miss, so an unmapped id at the same position is confirmed
    // next time without a hash and yields a null entry.
    r = Remembered{entry, 0, 0, kNoText, {}};
    if (r.entry != nullptr) {
        r.count = r.entry->count;
        // For an id with one row, the row is kept inline, so a hit never touches rows_.
        r.rowOrFirst = r.count == 1 ? platform.rowsOf(*r.entry)[0] : r.entry->first;
    }
    if (mfrGeneId.size() <= sizeof r.text) {
        r.length = static_cast<std::uint8_t>(mfrGeneId.size());
        mfrGeneId.copy(r.text, mfrGeneId.size());
    }
    return rowsOf(r, platform);
}

}  // namespace tabulate
