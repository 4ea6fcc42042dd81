#include "core/sig_measure.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <utility>

#include "core/format.hpp"

namespace core {
namespace {

// An entry's sort key under an ordering, read once before sorting.
struct Keyed {  // 16 bytes: sorting moves these around
    double key;
    std::uint32_t index;
    bool present;
};
static_assert(sizeof(Keyed) == 16);

Keyed keyOf(TestOrdering ordering, const TestScores& s, std::uint32_t index) {
    if (ordering == TestOrdering::byPValue) return {s.pVal.value_or(0.0), index, s.pVal.has_value()};
    // The measures' filters guarantee both means for this ordering.
    return {std::fabs(*s.meanGrp1 - *s.meanGrp2), index, true};
}

bool keyBefore(TestOrdering ordering, const Keyed& a, const Keyed& b) {
    if (ordering == TestOrdering::byPValue) {
        if (!a.present || !b.present) return !a.present && b.present;
        return a.key < b.key;
    }
    return a.key > b.key;
}

bool hasMeansAndPVal(const TestScores& s) { return s.hasMeans() && s.pVal; }

std::vector<SigMeasure> buildMeasures() {
    std::vector<SigMeasure> measures;
    measures.push_back({"p", [](const TestScores& s) { return s.pVal.has_value(); }, TestOrdering::byPValue});
    measures.push_back({"fc", [](const TestScores& s) { return s.hasMeans(); }, TestOrdering::byFoldChange});
    for (const double c : pValCutoffs) {
        measures.push_back({"fc|p<" + formatReal(c),
                            [c](const TestScores& s) { return hasMeansAndPVal(s) && *s.pVal < c; },
                            TestOrdering::byFoldChange});
    }
    for (const double c : diffMeansCutoffs) {
        measures.push_back(
            {"p|fc>2^" + formatReal(c),
             [c](const TestScores& s) { return hasMeansAndPVal(s) && std::fabs(*s.meanGrp1 - *s.meanGrp2) > c; },
             TestOrdering::byPValue});
    }
    return measures;
}

std::vector<std::uint32_t> sortedIndices(TestOrdering ordering, std::vector<Keyed>& keyed) {
    std::stable_sort(keyed.begin(), keyed.end(),
                     [&](const Keyed& a, const Keyed& b) { return keyBefore(ordering, a, b); });
    std::vector<std::uint32_t> ranked(keyed.size());
    for (std::size_t i = 0; i < keyed.size(); ++i) ranked[i] = keyed[i].index;
    return ranked;
}

// A key whose unsigned order is the ordering's, for keys that are numbers:
// the double's bits turned so that they compare as unsigned integers (-0
// taken as +0, which compares equal to it), a test without a p-value as 0
// (below every number's bits), and the fold change's bits inverted, since
// greater magnitudes come first.
std::uint64_t radixKey(TestOrdering ordering, const Keyed& k) {
    if (!k.present) return 0;
    const auto bits = std::bit_cast<std::uint64_t>(k.key == 0.0 ? 0.0 : k.key);
    const std::uint64_t ordered = bits >> 63 ? ~bits : bits | (std::uint64_t{1} << 63);
    return ordering == TestOrdering::byPValue ? ordered : ~ordered;
}

// What the stable sort by keyBefore gives when no key is NaN, in a few
// linear passes: a least-significant-digit radix sort by bytes (stable by
// construction), skipping each byte that every key shares.
std::vector<std::uint32_t> radixSortedIndices(TestOrdering ordering, const std::vector<Keyed>& keyed) {
    struct Entry {
        std::uint64_t key;
        std::uint32_t index;
    };
    const std::size_t n = keyed.size();
    std::vector<Entry> entries(n), spare(n);
    std::array<std::array<std::uint32_t, 256>, 8> counts{};
    for (std::size_t i = 0; i < n; ++i) {
        entries[i] = {radixKey(ordering, keyed[i]), keyed[i].index};
        for (int b = 0; b < 8; ++b) ++counts[b][(entries[i].key >> (8 * b)) & 0xff];
    }
    for (int b = 0; b < 8; ++b) {
        std::array<std::uint32_t, 256>& starts = counts[b];
        if (std::find(starts.begin(), starts.end(), n) != starts.end()) continue;  // one value: nothing moves
        std::uint32_t start = 0;
        for (std::uint32_t& c : starts) start += std::exchange(c, start);
        for (const Entry& e : entries) spare[starts[(e.key >> (8 * b)) & 0xff]++] = e;
        entries.swap(spare);
    }
    std::vector<std::uint32_t> ranked(n);
    for (std::size_t i = 0; i < n; ++i) ranked[i] = entries[i].index;
    return ranked;
}

}  // namespace

const std::vector<double> pValCutoffs = {0.01, 0.05};
const std::vector<double> diffMeansCutoffs = {1.0, 0.5};

const std::vector<SigMeasure>& significanceMeasures() {
    static const std::vector<SigMeasure> measures = buildMeasures();
    return measures;
}

std::vector<std::uint32_t> rankScores(const SigMeasure& measure, std::span<const TestScores> scores) {
    std::vector<Keyed> keyed;
    for (std::uint32_t i = 0; i < scores.size(); ++i) {
        if (measure.smTestFilter(scores[i])) keyed.push_back(keyOf(measure.smTestOrdering, scores[i], i));
    }
    return sortedIndices(measure.smTestOrdering, keyed);
}

std::optional<std::vector<std::uint32_t>> presortScores(TestOrdering ordering, std::span<const TestScores> scores) {
    std::vector<Keyed> keyed;
    keyed.reserve(scores.size());
    for (std::uint32_t i = 0; i < scores.size(); ++i) {
        if (ordering == TestOrdering::byFoldChange && !scores[i].hasMeans()) continue;
        keyed.push_back(keyOf(ordering, scores[i], i));
        if (keyed.back().present && std::isnan(keyed.back().key)) return std::nullopt;
    }
    return radixSortedIndices(ordering, keyed);
}

std::vector<std::uint32_t> rankPresorted(const SigMeasure& measure, const std::vector<std::uint32_t>& presorted,
                                         std::span<const TestScores> scores) {
    std::vector<std::uint32_t> ranked;
    for (const std::uint32_t i : presorted) {
        if (measure.smTestFilter(scores[i])) ranked.push_back(i);
    }
    return ranked;
}

Tests rankTests(const SigMeasure& measure, const Tests& tests) {
    std::vector<TestScores> scores;
    scores.reserve(tests.size());
    for (const TestResult* test : tests) scores.push_back(TestScores::of(*test));
    Tests ranked;
    for (const std::uint32_t i : rankScores(measure, scores)) ranked.push_back(tests[i]);
    return ranked;
}

}  // namespace core
