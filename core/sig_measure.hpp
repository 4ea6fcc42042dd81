// Significance measures: which tests qualify for a ranked gene list and in
// which order they count as most significant.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/test_result.hpp"

namespace core {

// The two rankings a measure can use.
enum class TestOrdering {
    byPValue,      // smaller p-value first; a test without one before any with one
    byFoldChange,  // greater magnitude of the difference of means first
};

struct SigMeasure {
    std::string smName;
    std::function<bool(const TestResult&)> smTestFilter;
    TestOrdering smTestOrdering;
};

// Answers whether `a` ranks strictly before `b`; any comparison that
// involves a value that is not a number answers "after".
bool ranksBefore(TestOrdering ordering, const TestResult& a, const TestResult& b);

extern const std::vector<double> pValCutoffs;
extern const std::vector<double> diffMeansCutoffs;
// p, fc, fc|p<1.0e-2, fc|p<5.0e-2, p|fc>2^1.0, p|fc>2^0.5, in this order.
const std::vector<SigMeasure>& significanceMeasures();

// The measure's ranked gene list: the tests passing its filter, stably
// sorted by its ordering.
Tests rankTests(const SigMeasure& measure, const Tests& tests);

}  // namespace core
