// The mapping as tabulate looks it up for every test result row: per
// platform, a hash table from manufacturer gene id to the table rows
// (positions in the layout's reference sequences) that the id stands for.
#pragma once

#include <cstdint>
#include <cstring>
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

// The rows of a gene id as a file's rows are filed: the entry (null when
// the id maps to no row) and its rows, as PlatformRows::rowsOf gives them.
struct GeneIdRows {
    const PlatformRows::Entry* entry;
    std::span<const std::uint32_t> rows;
};

// PlatformRows::find for the rows of one file after another, remembering
// each file position's gene id and rows: the files of a platform mostly list
// their spots in one order, so an id is usually the one at the same position
// of the file before, confirmed by one comparison of texts that lie in
// sequence, without a hash or any access to the index at random.
class GeneIdsByPosition {
public:
    // The rows of `mfrGeneId` at `position` (a row of the current file,
    // from 0) in `platform`. The span lives until the next call.
    GeneIdRows find(const PlatformRows& platform, std::size_t position, std::string_view mfrGeneId) {
        if (position < remembered_.size() && &platform == platform_) {
            const Remembered& r = remembered_[position];
            if (r.length == mfrGeneId.size() && sameText(r.text, mfrGeneId.data(), r.length)) {
                return rowsOf(r, platform);
            }
        }
        return findAndRemember(platform, position, mfrGeneId);
    }

    // Drops what was remembered (the index it came from may be gone); keeps the memory.
    void forget() {
        platform_ = nullptr;
        remembered_.clear();
    }

private:
    // Whether n bytes at a and b are equal, eight at a time: for ids of a few
    // bytes the call of memcmp costs more than the comparison.
    static bool sameText(const char* a, const char* b, std::size_t n) {
        for (; n >= 8; n -= 8, a += 8, b += 8) {
            std::uint64_t x, y;
            std::memcpy(&x, a, 8);
            std::memcpy(&y, b, 8);
            if (x != y) return false;
        }
        for (; n > 0; --n) {
            if (*a++ != *b++) return false;
        }
        return true;
    }

    // Ids of up to 23 characters are remembered (longer ones are looked up
    // each time). An id of one row keeps the row itself.
    struct Remembered {
        const PlatformRows::Entry* entry;
        std::uint32_t rowOrFirst;  // count 1: the row; else the entry's first
        std::uint32_t count;
        std::uint8_t length;
        char text[23];
    };
    static_assert(sizeof(Remembered) == 40);
    // Positions beyond the spots of any expression array are looked up each
    // time: a file of millions of rows costs no memory here beyond 5 MiB.
    static constexpr std::size_t kMaxPositions = std::size_t{1} << 17;

    static GeneIdRows rowsOf(const PlatformRows::Entry* entry, const PlatformRows& platform) {
        return {entry, entry == nullptr ? std::span<const std::uint32_t>() : platform.rowsOf(*entry)};
    }
    static GeneIdRows rowsOf(const Remembered& r, const PlatformRows& platform) {
        return r.count == 1 ? GeneIdRows{r.entry, std::span(&r.rowOrFirst, 1)} : rowsOf(r.entry, platform);
    }
    GeneIdRows findAndRemember(const PlatformRows& platform, std::size_t position, std::string_view mfrGeneId);

    const PlatformRows* platform_ = nullptr;
    std::vector<Remembered> remembered_;  // by position
};

}  // namespace tabulate
