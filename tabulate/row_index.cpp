#include "tabulate/row_index.hpp"

#include <bit>
#include <functional>

namespace tabulate {

const PlatformRows RowIndex::kNoPlatform;

std::size_t PlatformRows::slotOf(std::string_view mfrGeneId) const {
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
        platform.slots_.resize(std::bit_ceil(ids + ids / 3 + 1));
        for (; run != end; ++run) {
            PlatformRows::Entry& entry = platform.slots_[platform.slotOf(run->first.second.text())];
            entry.id = run->first.second;
            entry.first = static_cast<std::uint32_t>(platform.rows_.size());
            for (const core::RefSeq& refSeq : run->second) {
                platform.rows_.push_back(static_cast<std::uint32_t>(rowIndex(layout, refSeq).value()));
            }
            entry.count = static_cast<std::uint32_t>(run->second.size());
        }
    }
}

}  // namespace tabulate
