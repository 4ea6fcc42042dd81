// Questions and filters over test results: direction of regulation,
// difference of means, the two spot eliminators and restriction by spot id.
// Every filter keeps its input order.
#pragma once

#include <optional>
#include <set>

#include "core/test_result.hpp"

namespace core {

// meanGrp1 - meanGrp2 when both are present.
std::optional<double> diffMeans(const TestResult& test);
bool isUpRegulated(const TestResult& test);
bool isDownRegulated(const TestResult& test);
bool sameSpot(const TestResult& a, const TestResult& b);

// Drops tests in which the flagged measurements are a strict majority of a
// group's measurements (group 2 is judged only when group 1 passes).
Tests majorityFlaggedEliminator(const Tests& tests);
// Drops tests without a mean intensity and those below quantile q of the
// mean intensities.
Tests intensityBelowQuantileEliminator(double q, const Tests& tests);

using SpotIdSet = std::set<SpotId>;
Tests testsWithSpotIdsIn(const SpotIdSet& spotIds, const Tests& tests);
SpotIdSet commonSpotIds(const Tests& a, const Tests& b);

}  // namespace core
