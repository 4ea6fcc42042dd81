#include "core/sig_measure.hpp"

#include <algorithm>
#include <cmath>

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
    return sortedIndices(ordering, keyed);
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
