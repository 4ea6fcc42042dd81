// Significance measures: which tests qualify for a ranked gene list and in
// which order they count as most significant.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/test_result.hpp"

namespace core {

// The three fields of a test that measures read, copied out of the test so
// that ranking works on small contiguous records.
struct TestScores {
    std::optional<double> pVal;
    std::optional<double> meanGrp1;
    std::optional<double> meanGrp2;

    static TestScores of(const TestResult& test) { return {test.pVal(), test.meanGrp1(), test.meanGrp2()}; }
    bool hasMeans() const { return meanGrp1 && meanGrp2; }
};

// The two rankings a measure can use.
enum class TestOrdering {
    byPValue,      // smaller p-value first; a test without one before any with one
    byFoldChange,  // greater magnitude of the difference of means first
};

struct SigMeasure {
    std::string smName;
    std::function<bool(const TestScores&)> smTestFilter;
    TestOrdering smTestOrdering;
};

extern const std::vector<double> pValCutoffs;
extern const std::vector<double> diffMeansCutoffs;
// p, fc, fc|p<1.0e-2, fc|p<5.0e-2, p|fc>2^1.0, p|fc>2^0.5, in this order.
const std::vector<SigMeasure>& significanceMeasures();

// The measure's ranked list as positions in `scores`: the entries passing
// its filter, stably sorted by its ordering.
std::vector<std::uint32_t> rankScores(const SigMeasure& measure, std::span<const TestScores> scores);
// The same over tests.
Tests rankTests(const SigMeasure& measure, const Tests& tests);

// Every entry that `ordering` can rank (all for byPValue, those with both
// means for byFoldChange), stably sorted; no value when a key is not a
// number. Measures that share an ordering rank subsets of this list, and a
// stable sort of a subset is that subset in the order of the sorted whole,
// so rankPresorted gives what rankScores gives, one sort for many measures.
// (Keys that are not a number break that rule, hence no value for them.)
std::optional<std::vector<std::uint32_t>> presortScores(TestOrdering ordering, std::span<const TestScores> scores);
std::vector<std::uint32_t> rankPresorted(const SigMeasure& measure, const std::vector<std::uint32_t>& presorted,
                                         std::span<const TestScores> scores);

}  // namespace core
