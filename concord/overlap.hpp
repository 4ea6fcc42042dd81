// How the tops of two ranked gene lists agree: for every number n of genes
// selected per direction, the genes both sides selected in the same and in
// opposite directions; and the logarithmic thinning of the written rows.
#pragma once

#include <cstdint>
#include <vector>

#include "concord/gene_identity.hpp"
#include "concord/ranking_memo.hpp"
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
// fields the measures read and their gene numbers; and the tests
// themselves, for the companions that write a gene's identifiers.
struct GeneList {
    std::vector<core::TestScores> scores;
    std::vector<std::uint32_t> genes;
    core::Tests tests;

    // The measure's ranking, as positions in the list.
    std::vector<std::uint32_t> ranked(const core::SigMeasure& measure) const { return memo_.ranked(measure, scores); }

private:
    RankingMemo memo_;
};
struct Side {
    GeneList up;
    GeneList down;
};
Side splitByDirection(const NumberedTests& tests);

// A measure's ranking of one gene list, whole.
struct RankedList {
    const GeneList* list;
    std::vector<std::uint32_t> order;  // positions in `list`, most significant first

    std::size_t size() const { return order.size(); }
    std::uint32_t gene(std::size_t i) const { return list->genes[order[i]]; }
    const core::TestResult& test(std::size_t i) const { return *list->tests[order[i]]; }
    // The gene numbers of the first min(n, size()) entries.
    std::vector<std::uint32_t> topGenes(std::size_t n) const;
};

// The four ranked lists of a pairing: U1 and D1 by measure 1, U2 and D2 by measure 2.
struct RankedSides {
    RankedList u1, d1, u2, d2;
};
RankedSides rankSides(const core::SigMeasure& measure1, const Side& side1, const core::SigMeasure& measure2,
                      const Side& side2);

// N: the least of the four ranked lists' lengths and the limit.
std::size_t overlapCount(std::int32_t limit, const RankedSides& ranked);
// The overlaps for n = 1..N.
std::vector<GLOverlap> overlapsOf(std::int32_t limit, const RankedSides& ranked);
std::vector<GLOverlap> balancedUpDownOverlaps(std::int32_t limit, const core::SigMeasure& measure1, const Side& side1,
                                              const core::SigMeasure& measure2, const Side& side2);

// Rows above 1000 genes per direction are thinned to about one per percent of 2n.
bool shouldOutputOverlap(const GLOverlap& overlap);

}  // namespace concord
