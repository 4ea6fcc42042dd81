// Which genes two sides of a pairing share: spots by id within a platform,
// primary reference sequences across platforms.
#pragma once

#include <set>
#include <string_view>

#include "core/refseq_mapping.hpp"
#include "core/test_filters.hpp"

namespace concord {

// The first reference sequence the mapping lists for the test's spot, or
// nullptr when it has none.
const core::RefSeq* primaryRefSeq(const core::MfrRefSeqsMap& mapping, const core::TestResult& test);

using RefSeqSet = std::set<core::RefSeq>;
RefSeqSet commonPrimaryRefSeqs(const core::MfrRefSeqsMap& mapping, const core::Tests& a, const core::Tests& b);
core::Tests testsWithPrimaryRefSeqIn(const RefSeqSet& refSeqs, const core::MfrRefSeqsMap& mapping,
                                     const core::Tests& tests);

struct SharedGenes {
    core::Tests t1;
    core::Tests t2;
};

// Restricts two filtered lists to the genes both contain, keeping each
// list's order. `mapping` is needed only when the platforms differ.
SharedGenes restrictToSharedGenes(const core::Tests& l1, const core::Platform& platform1, const core::Tests& l2,
                                  const core::Platform& platform2, const core::MfrRefSeqsMap* mapping);

}  // namespace concord
