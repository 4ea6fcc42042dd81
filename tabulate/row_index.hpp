// The mapping as tabulate looks it up for every test result row: per
// platform, a hash from manufacturer gene id to the table rows (positions in
// the layout's reference sequences) that the id stands for.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/ids.hpp"
#include "core/refseq_mapping.hpp"
#include "tabulate/layout.hpp"

namespace tabulate {

using Rows = std::vector<std::uint32_t>;

// The rows of one platform's gene ids.
class PlatformRows {
public:
    // The rows of `mfrGeneId`, in the order refSeqsWith gives its reference
    // sequences (repeats kept); empty when the id maps to none.
    const Rows& rowsOf(std::string_view mfrGeneId) const {
        const auto it = rows_.find(mfrGeneId);
        return it == rows_.end() ? kNone : it->second;
    }

private:
    friend class RowIndex;
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
    };
    static const Rows kNone;
    std::unordered_map<std::string, Rows, Hash, std::equal_to<>> rows_;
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
