#include "concord/overlap.hpp"

#include <algorithm>
#include <cmath>

#include "core/test_filters.hpp"

namespace concord {
namespace {

// The gene numbers of the first n entries of a measure's ranking of `list`.
std::vector<std::uint32_t> rankedGenes(const core::SigMeasure& measure, const GeneList& list, std::size_t n,
                                       std::size_t& length) {
    const std::vector<std::uint32_t> ranked = list.ranked(measure);
    length = ranked.size();
    std::vector<std::uint32_t> genes(std::min(n, ranked.size()));
    for (std::size_t i = 0; i < genes.size(); ++i) genes[i] = list.genes[ranked[i]];
    return genes;
}

void append(GeneList& list, const core::TestResult& test, std::uint32_t gene) {
    list.scores.push_back(core::TestScores::of(test));
    list.genes.push_back(gene);
}

}  // namespace

std::vector<std::uint32_t> GeneList::ranked(const core::SigMeasure& measure) const {
    const auto slot = static_cast<std::size_t>(measure.smTestOrdering);
    if (!presortTried_[slot]) {
        presorted_[slot] = core::presortScores(measure.smTestOrdering, scores);
        presortTried_[slot] = true;
    }
    // Keys that are not a number leave no shared order: rank directly.
    return presorted_[slot] ? core::rankPresorted(measure, *presorted_[slot], scores)
                            : core::rankScores(measure, scores);
}

std::vector<std::int32_t> commonSigGeneCountsByNumSel(const std::vector<std::uint32_t>& a,
                                                      const std::vector<std::uint32_t>& b, std::size_t n) {
    std::uint32_t universe = 0;
    for (std::size_t i = 0; i < n; ++i) universe = std::max({universe, a[i] + 1, b[i] + 1});
    std::vector<bool> inA(universe), inB(universe);
    std::vector<std::int32_t> counts(n);
    std::int32_t c = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint32_t ka = a[i], kb = b[i];
        if (ka == kb) {
            ++c;
        } else {
            c += inB[ka];
            c += inA[kb];
        }
        counts[i] = c;
        inA[ka] = true;
        inB[kb] = true;
    }
    return counts;
}

Side splitByDirection(const NumberedTests& numbered) {
    Side side;
    for (std::size_t i = 0; i < numbered.tests.size(); ++i) {
        const core::TestResult& test = *numbered.tests[i];
        if (core::isUpRegulated(test)) {
            append(side.up, test, numbered.genes[i]);
        } else if (core::isDownRegulated(test)) {
            append(side.down, test, numbered.genes[i]);
        }
    }
    return side;
}

std::vector<GLOverlap> balancedUpDownOverlaps(std::int32_t limit, const core::SigMeasure& measure1, const Side& side1,
                                              const core::SigMeasure& measure2, const Side& side2) {
    // Rank all four lists first: N is bounded by the shortest of them.
    const std::size_t cap = static_cast<std::size_t>(std::max<std::int32_t>(limit, 0));
    std::size_t lu1 = 0, ld1 = 0, lu2 = 0, ld2 = 0;
    const std::vector<std::uint32_t> u1 = rankedGenes(measure1, side1.up, cap, lu1);
    const std::vector<std::uint32_t> d1 = rankedGenes(measure1, side1.down, cap, ld1);
    const std::vector<std::uint32_t> u2 = rankedGenes(measure2, side2.up, cap, lu2);
    const std::vector<std::uint32_t> d2 = rankedGenes(measure2, side2.down, cap, ld2);
    const std::size_t n = std::min({lu1, ld1, lu2, ld2, cap});
    const std::vector<std::int32_t> uu = commonSigGeneCountsByNumSel(u1, u2, n);
    const std::vector<std::int32_t> dd = commonSigGeneCountsByNumSel(d1, d2, n);
    const std::vector<std::int32_t> ud = commonSigGeneCountsByNumSel(u1, d2, n);
    const std::vector<std::int32_t> du = commonSigGeneCountsByNumSel(d1, u2, n);
    std::vector<GLOverlap> overlaps(n);
    for (std::size_t i = 0; i < n; ++i) {
        overlaps[i] = GLOverlap{static_cast<std::int32_t>(i + 1), uu[i], dd[i], ud[i] + du[i]};
    }
    return overlaps;
}

bool shouldOutputOverlap(const GLOverlap& overlap) {
    const std::int32_t n = overlap.olNumSelEachDirection;
    if (n <= 1000) return true;
    constexpr double kScale = 100.0;  // 10 to the sampling precision of 2 digits
    const double twoN = 2.0 * n;
    return std::floor(kScale * std::log(twoN)) != std::floor(kScale * std::log(twoN + 2.0));
}

}  // namespace concord
