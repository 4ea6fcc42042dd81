// The companion's table: per pairing, n and direction pair, one row per
// gene both sides select, with its ranks and each side's identifiers.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "concord/overlap.hpp"
#include "concord/pairing.hpp"
#include "core/format.hpp"
#include "core/refseq_mapping.hpp"
#include "core/test_result.hpp"
#include "core/writer.hpp"

namespace genes {

// A quadrant: its name and its two lists, side 1's then side 2's.
struct DirectionPair {
    std::string_view name;
    const concord::RankedList concord::RankedSides::*list1;
    const concord::RankedList concord::RankedSides::*list2;
};

// In the order of the rows and of the map's quadrants.
inline constexpr std::array<DirectionPair, 4> kDirectionPairs = {{
    {"UU", &concord::RankedSides::u1, &concord::RankedSides::u2},
    {"DD", &concord::RankedSides::d1, &concord::RankedSides::d2},
    {"UD", &concord::RankedSides::u1, &concord::RankedSides::d2},
    {"DU", &concord::RankedSides::d1, &concord::RankedSides::u2},
}};

// The key that matched a gene on both sides, from side 1's test: within a
// platform the spot id in decimal (beyond 64 bits, the cell as side 1's file
// writes it), across platforms the primary reference sequence. A number is
// written into `digits`.
using KeyDigits = std::array<char, core::kMaxIntChars>;
std::string_view geneKey(const core::TestResult& test, const core::MfrRefSeqsMap* mapping, KeyDigits& digits);

// The header; with the columns I and J of a cell in place of n and 2L.
void writeHeader(core::Writer& out, bool cells);

// The rows of the genes that the top `top1` of list1 and the top `top2` of
// list2 share, each listed once, with `first` and `second` in the columns
// n and 2L (or I and J). `prefix`: the pairing's cells.
void writeGeneRows(core::TextBuffer& out, const std::string& prefix, std::int64_t first, std::int64_t second,
                   const DirectionPair& pair, const concord::RankedList& list1, std::int64_t top1,
                   const concord::RankedList& list2, std::int64_t top2, const core::MfrRefSeqsMap* mapping);

// The rows of a pairing at each n of `ns` (ascending, none above the
// lists' lengths). `mapping` names each gene's reference sequence when the
// pairing's platforms differ.
void writePairingGenes(core::TextBuffer& out, const concord::Pairing& pairing, const concord::RankedSides& ranked,
                       const std::vector<std::int64_t>& ns, const core::MfrRefSeqsMap* mapping);

}  // namespace genes
