// The shape of the summary table, fixed once per run: the sample names, the
// pairs of them that get columns, and the reference sequences that get rows.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "core/catalogue.hpp"
#include "core/ids.hpp"
#include "core/refseq_mapping.hpp"

namespace tabulate {

struct Layout {
    std::vector<std::string> sampleNames;       // ascending, no repeats
    std::vector<core::SamplePair> columnPairs;  // greater name first; by first, then second
    std::vector<core::RefSeq> rowRefSeqs;       // ascending, no repeats
};

// Every first and second sample name of the catalogue, ascending, once each.
std::vector<std::string> sampleNames(const core::Catalogue& catalogue);
// One pair per two different names, the greater first, ordered by first
// name, then second. `names` must be ascending without repeats.
std::vector<core::SamplePair> columnPairs(const std::vector<std::string>& names);
// Every reference sequence the mapping gives for some gene id, ascending, once each.
std::vector<core::RefSeq> rowRefSeqs(const core::MfrRefSeqsMap& mapping);

Layout makeLayout(const core::Catalogue& catalogue, const core::MfrRefSeqsMap& mapping);

// Positions in the layout's sorted sequences; no value when absent.
std::optional<std::size_t> sampleIndex(const Layout& layout, const std::string& name);
std::optional<std::size_t> columnPairIndex(const Layout& layout, const core::SamplePair& pair);
std::optional<std::size_t> rowIndex(const Layout& layout, const core::RefSeq& refSeq);

}  // namespace tabulate
