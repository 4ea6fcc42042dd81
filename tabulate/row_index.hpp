// The mapping as tabulate looks it up for every test result row: per
// platform, a hash table from manufacturer gene id to the table rows
// (positions in the layout's reference sequences) that the id stands for.
#pragma once

#include <cstdint>
#include <map>
#include <span>
#include <string_view>
#include <vector>

#include "core/ids.hpp"
#include "core/refseq_mapping.hpp"
#include "tabulate/layout.hpp"

namespace tabulate {

// The gene ids of one platform. Open addressing with linear probing in one
// array, the id's text inline (short ids need no further memory access), so
// that a lookup costs about one cache miss.
class PlatformRows {
public:
    struct Entry {
        core::MfrGeneId id;
        std::uint32_t first = 0;  // the rows are rows_[first, first + count)
        std::uint32_t count = 0;  // 0 marks a free slot: a mapped id has a row
    };

    // The entry of `mfrGeneId`, or null when the id maps to no row. The
    // entry lives as long as the index.
    const Entry* find(std::string_view mfrGeneId) const;
    // The rows of an entry, in the order refSeqsWith gives its reference
    // sequences (last mapping row first, repeats kept).
    std::span<const std::uint32_t> rowsOf(const Entry& entry) const {
        return {rows_.data() + entry.first, entry.count};
    }

private:
    friend class RowIndex;
    std::size_t slotOf(std::string_view mfrGeneId) const;

    std::vector<Entry> slots_;  // power-of-two size, kept under three quarters full
    std::vector<std::uint32_t> rows_;
};

// Built once per run: a test result row then costs one hash lookup instead
// of two ordered searches on texts (one in the mapping, one in the rows).
class RowIndex {
public:
    RowIndex(const core::MfrRefSeqsMap& mapping, const Layout& layout);

    // The gene ids of `platform`; a platform without a mapping column has none.
    const PlatformRows& platform(const core::Platform& platform) const {
        const auto it = platforms_.find(platform);
        return it == platforms_.end() ? kNoPlatform : it->second;
    }

private:
    static const PlatformRows kNoPlatform;
    std::map<core::Platform, PlatformRows> platforms_;
};

}  // namespace tabulate
