// How the tops of two ranked gene lists agree: for every number n of genes
// selected per direction, the genes both sides selected in the same and in
// opposite directions; and the logarithmic thinning of the written rows.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "concord/options.hpp"
#include "core/sig_measure.hpp"

namespace concord {

struct GLOverlap {
    std::int32_t olNumSelEachDirection;
    std::int32_t olUpReg;
    std::int32_t olDownReg;
    std::int32_t olWrongReg;

    friend bool operator==(const GLOverlap&, const GLOverlap&) = default;
};

// Dense gene numbers 0..size()-1 for the tests of both sides of a pairing:
// tests with the same gene key (spot id on one platform, primary reference
// sequence across platforms) get the same number.
class GeneKeys {
public:
    static GeneKeys bySpotId(const core::Tests& t1, const core::Tests& t2);
    static GeneKeys byPrimaryRefSeq(const core::MfrRefSeqsMap& mapping, const core::Tests& t1, const core::Tests& t2);

    std::uint32_t operator()(const core::TestResult* test) const { return ids_.at(test); }
    std::size_t size() const { return count_; }

private:
    std::unordered_map<const core::TestResult*, std::uint32_t> ids_;
    std::size_t count_ = 0;
};

// Running counts c_1..c_n of keys shared by the first i keys of a and of b,
// by the step rule (a repeated key is found again in the other side's set).
std::vector<std::int32_t> commonSigGeneCountsByNumSel(const std::vector<std::uint32_t>& a,
                                                      const std::vector<std::uint32_t>& b, std::size_t n);

// One side of a pairing, split by direction of regulation.
struct Side {
    core::Tests up;
    core::Tests down;
};
Side splitByDirection(const core::Tests& tests);

// The overlaps for n = 1..N, N the least of the four ranked lists' lengths and the limit.
std::vector<GLOverlap> balancedUpDownOverlaps(std::int32_t limit, const GeneKeys& keys, const core::SigMeasure& measure1,
                                              const Side& side1, const core::SigMeasure& measure2, const Side& side2);

// Rows above 1000 genes per direction are thinned to about one per percent of 2n.
bool shouldOutputOverlap(const GLOverlap& overlap);

}  // namespace concord
