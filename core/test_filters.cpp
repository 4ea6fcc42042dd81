#include "core/test_filters.hpp"

#include <algorithm>
#include <iterator>

#include "core/quantile.hpp"

namespace core {
namespace {

// Whether a group's flags are at most half its measurements; the doubled
// flag count is formed in 64 bits so that it cannot overflow.
bool groupPasses(const std::optional<std::int32_t>& flags, const TestResult& test,
                 std::int32_t (TestResult::*count)() const) {
    return !flags || 2 * static_cast<std::int64_t>(*flags) <= (test.*count)();
}

SpotIdSet spotIdsOf(const Tests& tests) {
    std::vector<SpotId> ids;
    ids.reserve(tests.size());
    for (const TestResult* test : tests) ids.push_back(test->spotId());
    return SpotIdSet(std::move(ids));
}

}  // namespace

SpotIdSet::SpotIdSet(std::vector<SpotId> ids) {
    // Ids within 64 bits (every real one) are sorted as plain integers.
    std::vector<std::int64_t> small;
    small.reserve(ids.size());
    for (const SpotId& id : ids) {
        const std::optional<std::int64_t> value = id.asInt64();
        if (!value) break;
        small.push_back(*value);
    }
    if (small.size() != ids.size()) {
        ids_ = std::move(ids);
        std::sort(ids_.begin(), ids_.end());
        ids_.erase(std::unique(ids_.begin(), ids_.end()), ids_.end());
        return;
    }
    std::sort(small.begin(), small.end());
    small.erase(std::unique(small.begin(), small.end()), small.end());
    // Back into the ids' own memory: a set of a large file's ids then costs
    // no second vector of them.
    ids.resize(small.size(), SpotId(0));
    for (std::size_t i = 0; i < small.size(); ++i) ids[i] = SpotId(small[i]);
    ids_ = std::move(ids);
    // Bits only where they cost no more than a few words per id.
    if (!small.empty() && small.front() >= 0 && small.back() / 64 < static_cast<std::int64_t>(small.size()) + 64) {
        bits_.assign(static_cast<std::size_t>(small.back() / 64 + 1), 0);
        for (const std::int64_t value : small) {
            const auto n = static_cast<std::uint64_t>(value);
            bits_[n / 64] |= std::uint64_t{1} << (n % 64);
        }
    }
}

std::optional<double> diffMeans(const TestResult& test) {
    const std::optional<double> m1 = test.meanGrp1();
    if (!m1) return std::nullopt;
    const std::optional<double> m2 = test.meanGrp2();
    if (!m2) return std::nullopt;
    return *m1 - *m2;
}

bool isUpRegulated(const TestResult& test) {
    const std::optional<double> d = diffMeans(test);
    return d && *d > 0.0;
}

bool isDownRegulated(const TestResult& test) {
    const std::optional<double> d = diffMeans(test);
    return d && *d < 0.0;
}

bool sameSpot(const TestResult& a, const TestResult& b) { return a.spotId() == b.spotId(); }

Tests majorityFlaggedEliminator(const Tests& tests) {
    Tests kept;
    kept.reserve(tests.size());
    for (const TestResult* test : tests) {
        if (groupPasses(test->badFlagsGrp1(), *test, &TestResult::countGrp1) &&
            groupPasses(test->badFlagsGrp2(), *test, &TestResult::countGrp2)) {
            kept.push_back(test);
        }
    }
    return kept;
}

Tests intensityBelowQuantileEliminator(double q, const Tests& tests) {
    Tests candidates;
    std::vector<double> intensities;
    candidates.reserve(tests.size());
    intensities.reserve(tests.size());
    for (const TestResult* test : tests) {
        if (const std::optional<double> m = test->meanAllInts()) {
            candidates.push_back(test);
            intensities.push_back(*m);
        }
    }
    if (candidates.empty()) return candidates;
    const double threshold = leastDataValAtOrAboveQuantile(q, intensities);
    Tests kept;
    kept.reserve(candidates.size());
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        if (intensities[i] >= threshold) kept.push_back(candidates[i]);
    }
    return kept;
}

Tests testsWithSpotIdsIn(const SpotIdSet& spotIds, const Tests& tests) {
    Tests kept;
    std::copy_if(tests.begin(), tests.end(), std::back_inserter(kept),
                 [&](const TestResult* test) { return spotIds.contains(test->spotId()); });
    return kept;
}

SpotIdSet commonSpotIds(const Tests& a, const Tests& b) {
    // Only the shorter list's ids are gathered and sorted; the longer list's
    // are looked up in them, so that a large file beside a small one costs
    // no set of its own. Every id of a is read before any of b, as a
    // failing spot id must surface in that order.
    const bool aShorter = a.size() <= b.size();
    if (!aShorter) {
        for (const TestResult* test : a) test->spotId();
    }
    const SpotIdSet shorter = spotIdsOf(aShorter ? a : b);
    std::vector<SpotId> common;
    for (const TestResult* test : aShorter ? b : a) {
        if (shorter.contains(test->spotId())) common.push_back(test->spotId());
    }
    return SpotIdSet(std::move(common));
}

}  // namespace core
