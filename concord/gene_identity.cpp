#include "concord/gene_identity.hpp"

#include <algorithm>
#include <iterator>

#include "core/failure.hpp"

namespace concord {
namespace {

RefSeqSet primaryRefSeqsOf(const core::MfrRefSeqsMap& mapping, const core::Tests& tests) {
    RefSeqSet refSeqs;
    for (const core::TestResult* test : tests) {
        if (const core::RefSeq* r = primaryRefSeq(mapping, *test)) refSeqs.insert(*r);
    }
    return refSeqs;
}

}  // namespace

const core::RefSeq* primaryRefSeq(const core::MfrRefSeqsMap& mapping, const core::TestResult& test) {
    const std::vector<core::RefSeq>& refSeqs = core::refSeqsWith(mapping, test);
    return refSeqs.empty() ? nullptr : &refSeqs.front();
}

RefSeqSet commonPrimaryRefSeqs(const core::MfrRefSeqsMap& mapping, const core::Tests& a, const core::Tests& b) {
    const RefSeqSet setA = primaryRefSeqsOf(mapping, a);
    const RefSeqSet setB = primaryRefSeqsOf(mapping, b);
    RefSeqSet common;
    std::set_intersection(setA.begin(), setA.end(), setB.begin(), setB.end(), std::inserter(common, common.end()));
    return common;
}

core::Tests testsWithPrimaryRefSeqIn(const RefSeqSet& refSeqs, const core::MfrRefSeqsMap& mapping,
                                     const core::Tests& tests) {
    core::Tests kept;
    for (const core::TestResult* test : tests) {
        const core::RefSeq* r = primaryRefSeq(mapping, *test);
        if (r != nullptr && refSeqs.contains(*r)) kept.push_back(test);
    }
    return kept;
}

SharedGenes restrictToSharedGenes(const core::Tests& l1, const core::Platform& platform1, const core::Tests& l2,
                                  const core::Platform& platform2, const core::MfrRefSeqsMap* mapping) {
    if (platform1 == platform2) {
        const core::SpotIdSet shared = core::commonSpotIds(l1, l2);
        return {core::testsWithSpotIdsIn(shared, l1), core::testsWithSpotIdsIn(shared, l2)};
    }
    if (mapping == nullptr) throw core::Failure("comparisons of different platforms need a mapping file");
    const RefSeqSet shared = commonPrimaryRefSeqs(*mapping, l1, l2);
    return {testsWithPrimaryRefSeqIn(shared, *mapping, l1), testsWithPrimaryRefSeqIn(shared, *mapping, l2)};
}

}  // namespace concord
