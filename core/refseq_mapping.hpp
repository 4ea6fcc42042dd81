// The reference-sequence mapping file: a heading of platforms, then one row
// per reference sequence with each platform's manufacturer gene id.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/ids.hpp"
#include "core/tsv.hpp"

namespace core {

// One non-empty cell of the file; the views live while the fold runs.
struct MappingEntry {
    std::string_view platform;   // heading text of the cell's column
    std::string_view mfrGeneId;  // the cell
    std::string_view refSeq;     // first field of the cell's row
};

// Reads the file's rows; fails on a file without any row.
Table readMappingTable(const std::string& path);

// Applies `op(entry, acc)` to every mapping entry of a table read by
// readMappingTable, in file order, left to right; the entries' views live
// as long as the table.
template <class Acc, class Op>
Acc foldMappingTableEntries(Op op, Acc initial, const Table& table) {
    const Row heading = table.row(0);
    for (std::size_t r = 1; r < table.rows(); ++r) {
        const Row row = table.row(r);
        const std::size_t width = std::min(row.size(), heading.size());
        for (std::size_t c = 1; c < width; ++c) {
            if (!row[c].empty()) initial = op(MappingEntry{heading[c], row[c], row[0]}, std::move(initial));
        }
    }
    return initial;
}

// The same over the file at `path`.
template <class Acc, class Op>
Acc foldMappingFileEntries(Op op, Acc initial, const std::string& path) {
    return foldMappingTableEntries(std::move(op), std::move(initial), readMappingTable(path));
}

// Ordered by (Platform, MfrGeneId); also searchable by the two texts without
// building identifiers.
struct MfrKeyLess {
    using is_transparent = void;
    using Key = std::pair<Platform, MfrGeneId>;
    using Texts = std::pair<std::string_view, std::string_view>;
    static Texts texts(const Key& k) { return {k.first.text(), k.second.text()}; }  // views, no copies
    static const Texts& texts(const Texts& t) { return t; }
    template <class A, class B>
    bool operator()(const A& a, const B& b) const {
        const Texts& x = texts(a);
        const Texts& y = texts(b);
        const int first = x.first.compare(y.first);
        return first != 0 ? first < 0 : x.second < y.second;
    }
};

// (RefSeq, Platform) -> the id of the last entry for them.
using RefSeqMfrMap = std::map<std::pair<RefSeq, Platform>, MfrGeneId>;
// (Platform, MfrGeneId) -> its reference sequences, last row of the file first.
using MfrRefSeqsMap = std::map<std::pair<Platform, MfrGeneId>, std::vector<RefSeq>, MfrKeyLess>;

RefSeqMfrMap readRefSeqMfrMapping(const std::string& path);
MfrRefSeqsMap readMfrRefSeqsMapping(const std::string& path);

// The reference sequences stored under the spot's (platformId, geneIdMfr);
// empty when there are none.
const std::vector<RefSeq>& refSeqsWith(const MfrRefSeqsMap& mapping, const SpotGeneIds& ids);

}  // namespace core
