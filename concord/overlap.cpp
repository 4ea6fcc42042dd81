/*
 * Turns two numbered test lists into up and down gene lists and ranks each by its side's measure.
 * For every selection size n up to the least list length and the limit, it counts the genes both
 * sides put in the same or in opposite directions. The Sides passed to rankSides must outlive its
 * result, since the ranked lists point into them.
 */
#include "concord/overlap.hpp"

#include <algorithm>
#include <cmath>

#include "core/test_filters.hpp"

namespace concord {
namespace {

void append(GeneList& list, const core::TestResult& test, std::uint32_t gene) {
    list.scores.push_back(core::TestScores::of(test));
    list.genes.push_back(gene);
    list.tests.push_back(&test);
}

}  // namespace

std::vector<std::uint32_t> RankedList::topGenes(std::size_t n) const {
    std::vector<std::uint32_t> genes(std::min(n, size()));
    for (std::size_t i = 0; i < genes.size(); ++i) genes[i] = gene(i);
    return genes;
}

// Keeps a seen-set per side. At step i it adds one when both keys match, otherwise one for each
// key already seen on the other side. E.g. a = 3,5,7 and b = 5,3,9 give 0, 2, 2. Needs n at most
// either vector's length.
std::vector<std::int32_t> commonSigGeneCountsByNumSel(const std::vector<std::uint32_t>& a,
                                                      const std::vector<std::uint32_t>& b, std::size_t n) {
    std::uint32_t universe = 0;
    // The sets are sized to the largest key among the first n, plus one.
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
        // Tests that are neither up- nor down-regulated are left out of both lists.
        if (core::isUpRegulated(test)) {
            append(side.up, test, numbered.genes[i]);
        } else if (core::isDownRegulated(test)) {
            append(side.down, test, numbered.genes[i]);
        }
    }
    return side;
}

RankedSides rankSides(const core::SigMeasure& measure1, const Side& side1, const core::SigMeasure& measure2,
                      const Side& side2) {
    return {{&side1.up, side1.up.ranked(measure1)},
            {&side1.down, side1.down.ranked(measure1)},
            {&side2.up, side2.up.ranked(measure2)},
            {&side2.down, side2.down.ranked(measure2)}};
}

std::size_t overlapCount(std::int32_t limit, const RankedSides& r) {
    // A negative limit counts as 0, which gives no rows.
    const std::size_t cap = static_cast<std::size_t>(std::max<std::int32_t>(limit, 0));
    return std::min({r.u1.size(), r.d1.size(), r.u2.size(), r.d2.size(), cap});
}

std::vector<GLOverlap> overlapsOf(std::int32_t limit, const RankedSides& r) {
    const std::size_t n = overlapCount(limit, r);
    const std::vector<std::uint32_t> u1 = r.u1.topGenes(n), d1 = r.d1.topGenes(n);
    const std::vector<std::uint32_t> u2 = r.u2.topGenes(n), d2 = r.d2.topGenes(n);
    const std::vector<std::int32_t> uu = commonSigGeneCountsByNumSel(u1, u2, n);
    const std::vector<std::int32_t> dd = commonSigGeneCountsByNumSel(d1, d2, n);
    const std::vector<std::int32_t> ud = commonSigGeneCountsByNumSel(u1, d2, n);
    const std::vector<std::int32_t> du = commonSigGeneCountsByNumSel(d1, u2, n);
    std::vector<GLOverlap> overlaps(n);
    for (std::size_t i = 0; i < n; ++i) {
        // Row i is for n = i + 1. The wrong-direction count adds U1 against D2 and D1 against U2.
        overlaps[i] = GLOverlap{static_cast<std::int32_t>(i + 1), uu[i], dd[i], ud[i] + du[i]};
    }
    return overlaps;
}

std::vector<GLOverlap> balancedUpDownOverlaps(std::int32_t limit, const core::SigMeasure& measure1, const Side& side1,
                                              const core::SigMeasure& measure2, const Side& side2) {
    return overlapsOf(limit, rankSides(measure1, side1, measure2, side2));
}

bool shouldOutputOverlap(const GLOverlap& overlap) {
    const std::int32_t n = overlap.olNumSelEachDirection;
    if (n <= 1000) return true;
    constexpr double kScale = 100.0;  // 10 to the sampling precision of 2 digits
    const double twoN = 2.0 * n;
    // A row is kept when floor(100 ln 2n) changes between 2n and 2n + 2; e.g. n = 1001 gives 760
    // for both 2002 and 2004, so that row is not written.
    return std::floor(kScale * std::log(twoN)) != std::floor(kScale * std::log(twoN + 2.0));
}

}  // namespace concord
