#include "concord/overlap.hpp"

#include <algorithm>
#include <cmath>
#include <map>

#include "concord/gene_identity.hpp"
#include "core/test_filters.hpp"

namespace concord {
namespace {

// Numbers the tests of both lists by `keyOf`, equal keys alike.
template <class Key, class KeyOf>
void numberTests(const core::Tests& t1, const core::Tests& t2, KeyOf keyOf,
                 std::unordered_map<const core::TestResult*, std::uint32_t>& ids, std::size_t& count) {
    std::map<Key, std::uint32_t> numbers;
    for (const core::Tests* tests : {&t1, &t2}) {
        for (const core::TestResult* test : *tests) {
            const auto [it, inserted] = numbers.try_emplace(keyOf(*test), static_cast<std::uint32_t>(numbers.size()));
            ids.emplace(test, it->second);
        }
    }
    count = numbers.size();
}

std::vector<std::uint32_t> keysOf(const GeneKeys& keys, const core::Tests& ranked, std::size_t n) {
    std::vector<std::uint32_t> out(n);
    for (std::size_t i = 0; i < n; ++i) out[i] = keys(ranked[i]);
    return out;
}

}  // namespace

GeneKeys GeneKeys::bySpotId(const core::Tests& t1, const core::Tests& t2) {
    GeneKeys keys;
    numberTests<core::SpotId>(t1, t2, [](const core::TestResult& t) { return t.spotId(); }, keys.ids_, keys.count_);
    return keys;
}

GeneKeys GeneKeys::byPrimaryRefSeq(const core::MfrRefSeqsMap& mapping, const core::Tests& t1, const core::Tests& t2) {
    GeneKeys keys;
    // Every test here has a primary reference sequence: the restriction kept only those.
    numberTests<std::string_view>(
        t1, t2, [&](const core::TestResult& t) { return std::string_view(primaryRefSeq(mapping, t)->text()); },
        keys.ids_, keys.count_);
    return keys;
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

Side splitByDirection(const core::Tests& tests) {
    Side side;
    for (const core::TestResult* test : tests) {
        if (core::isUpRegulated(*test)) {
            side.up.push_back(test);
        } else if (core::isDownRegulated(*test)) {
            side.down.push_back(test);
        }
    }
    return side;
}

std::vector<GLOverlap> balancedUpDownOverlaps(std::int32_t limit, const GeneKeys& keys, const core::SigMeasure& measure1,
                                              const Side& side1, const core::SigMeasure& measure2, const Side& side2) {
    const core::Tests u1 = core::rankTests(measure1, side1.up);
    const core::Tests d1 = core::rankTests(measure1, side1.down);
    const core::Tests u2 = core::rankTests(measure2, side2.up);
    const core::Tests d2 = core::rankTests(measure2, side2.down);
    const std::size_t n = std::min({u1.size(), d1.size(), u2.size(), d2.size(),
                                    static_cast<std::size_t>(std::max<std::int32_t>(limit, 0))});
    const std::vector<std::uint32_t> ku1 = keysOf(keys, u1, n), kd1 = keysOf(keys, d1, n);
    const std::vector<std::uint32_t> ku2 = keysOf(keys, u2, n), kd2 = keysOf(keys, d2, n);
    const std::vector<std::int32_t> uu = commonSigGeneCountsByNumSel(ku1, ku2, n);
    const std::vector<std::int32_t> dd = commonSigGeneCountsByNumSel(kd1, kd2, n);
    const std::vector<std::int32_t> ud = commonSigGeneCountsByNumSel(ku1, kd2, n);
    const std::vector<std::int32_t> du = commonSigGeneCountsByNumSel(kd1, ku2, n);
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
