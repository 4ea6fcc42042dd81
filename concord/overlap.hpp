// How the tops of two ranked gene lists agree: for every number n of genes
// selected per direction, the genes both sides selected in the same and in
// opposite directions; and the logarithmic thinning of the written rows.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "concord/gene_identity.hpp"
#include "core/sig_measure.hpp"

namespace concord {

struct GLOverlap {
    std::int32_t olNumSelEachDirection;
    std::int32_t olUpReg;
    std::int32_t olDownReg;
    std::int32_t olWrongReg;

    friend bool operator==(const GLOverlap&, const GLOverlap&) = default;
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

    // The measure's ranking, as positions in the list. The whole list is
    // sorted once per ordering and each measure takes its part of it.
    std::vector<std::uint32_t> ranked(const core::SigMeasure& measure) const;

private:
    mutable std::optional<std::vector<std::uint32_t>> presorted_[2];  // by TestOrdering
    mutable bool presortTried_[2] = {false, false};
};
struct Side {
    GeneList up;
    GeneList down;
};
Side splitByDirection(const NumberedTests& tests);

// The overlaps for n = 1..N, N the least of the four ranked lists' lengths and the limit.
std::vector<GLOverlap> balancedUpDownOverlaps(std::int32_t limit, const core::SigMeasure& measure1, const Side& side1,
                                              const core::SigMeasure& measure2, const Side& side2);

// Rows above 1000 genes per direction are thinned to about one per percent of 2n.
bool shouldOutputOverlap(const GLOverlap& overlap);

}  // namespace concord
