// How the tops of two ranked gene lists agree: for every number n of genes
// selected per direction, the genes both sides selected in the same and in
// opposite directions; and the logarithmic thinning of the written rows.
#pragma once

#include <cstdint>
#include <map>
#include <string_view>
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

// Dense gene numbers for the tests of a pairing: tests with the same gene
// key (spot id on one platform, primary reference sequence across
// platforms) get the same number, on both sides.
class GeneNumbering {
public:
    // Numbers by spot id when `mapping` is null, else by primary reference sequence.
    explicit GeneNumbering(const core::MfrRefSeqsMap* mapping) : mapping_(mapping) {}
    std::uint32_t operator()(const core::TestResult& test);

private:
    std::uint32_t numberOf(std::uint32_t& slot, bool inserted);

    const core::MfrRefSeqsMap* mapping_;
    std::uint32_t count_ = 0;
    std::unordered_map<std::int64_t, std::uint32_t> bySmallSpotId_;
    std::map<core::SpotId, std::uint32_t> byLargeSpotId_;
    std::unordered_map<std::string_view, std::uint32_t> byRefSeq_;
};

// Running counts c_1..c_n of keys shared by the first i keys of a and of b,
// by the step rule (a repeated key is found again in the other side's set).
std::vector<std::int32_t> commonSigGeneCountsByNumSel(const std::vector<std::uint32_t>& a,
                                                      const std::vector<std::uint32_t>& b, std::size_t n);

// The up- or down-regulated tests of one side, in list order, as the
// fields the measures read and their gene numbers.
struct GeneList {
    std::vector<core::TestScores> scores;
    std::vector<std::uint32_t> genes;
};
struct Side {
    GeneList up;
    GeneList down;
};
Side splitByDirection(const core::Tests& tests, GeneNumbering& numbering);

// The overlaps for n = 1..N, N the least of the four ranked lists' lengths and the limit.
std::vector<GLOverlap> balancedUpDownOverlaps(std::int32_t limit, const core::SigMeasure& measure1, const Side& side1,
                                              const core::SigMeasure& measure2, const Side& side2);

// Rows above 1000 genes per direction are thinned to about one per percent of 2n.
bool shouldOutputOverlap(const GLOverlap& overlap);

}  // namespace concord
