#include "core/sig_measure.hpp"

#include <algorithm>
#include <cmath>

#include "core/format.hpp"
#include "core/test_filters.hpp"

namespace core {
namespace {

// A test's sort key under an ordering, read once before sorting.
struct Keyed {
    bool present;
    double key;
    const TestResult* test;
};

Keyed keyOf(TestOrdering ordering, const TestResult* test) {
    if (ordering == TestOrdering::byPValue) {
        const std::optional<double> p = test->pVal();
        return {p.has_value(), p.value_or(0.0), test};
    }
    // The measures' filters guarantee both means for this ordering.
    return {true, std::fabs(*diffMeans(*test)), test};
}

bool keyBefore(TestOrdering ordering, const Keyed& a, const Keyed& b) {
    if (ordering == TestOrdering::byPValue) {
        if (!a.present || !b.present) return !a.present && b.present;
        return a.key < b.key;
    }
    return a.key > b.key;
}

bool hasMeansAndPVal(const TestResult& t) {
    return t.meanGrp1() && t.meanGrp2() && t.pVal();
}

std::vector<SigMeasure> buildMeasures() {
    std::vector<SigMeasure> measures;
    measures.push_back({"p", [](const TestResult& t) { return t.pVal().has_value(); }, TestOrdering::byPValue});
    measures.push_back({"fc", [](const TestResult& t) { return t.meanGrp1() && t.meanGrp2(); },
                        TestOrdering::byFoldChange});
    for (const double c : pValCutoffs) {
        measures.push_back({"fc|p<" + formatReal(c),
                            [c](const TestResult& t) { return hasMeansAndPVal(t) && *t.pVal() < c; },
                            TestOrdering::byFoldChange});
    }
    for (const double c : diffMeansCutoffs) {
        measures.push_back({"p|fc>2^" + formatReal(c),
                            [c](const TestResult& t) { return hasMeansAndPVal(t) && std::fabs(*diffMeans(t)) > c; },
                            TestOrdering::byPValue});
    }
    return measures;
}

}  // namespace

const std::vector<double> pValCutoffs = {0.01, 0.05};
const std::vector<double> diffMeansCutoffs = {1.0, 0.5};

const std::vector<SigMeasure>& significanceMeasures() {
    static const std::vector<SigMeasure> measures = buildMeasures();
    return measures;
}

bool ranksBefore(TestOrdering ordering, const TestResult& a, const TestResult& b) {
    return keyBefore(ordering, keyOf(ordering, &a), keyOf(ordering, &b));
}

Tests rankTests(const SigMeasure& measure, const Tests& tests) {
    std::vector<Keyed> keyed;
    for (const TestResult* test : tests) {
        if (measure.smTestFilter(*test)) keyed.push_back(keyOf(measure.smTestOrdering, test));
    }
    std::stable_sort(keyed.begin(), keyed.end(), [&](const Keyed& a, const Keyed& b) {
        return keyBefore(measure.smTestOrdering, a, b);
    });
    Tests ranked;
    ranked.reserve(keyed.size());
    for (const Keyed& k : keyed) ranked.push_back(k.test);
    return ranked;
}

}  // namespace core
