// Questions and filters over test results: direction of regulation,
// difference of means, the two spot eliminators and restriction by spot id.
// Every filter keeps its input order.
#pragma once

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <vector>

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

// An ordered set of spot ids kept as a sorted vector without repeats:
// logarithmic membership tests, and built by one sort rather than node by
// node, which matters for sets of tens of thousands of spots per pairing.
class SpotIdSet {
public:
    SpotIdSet() = default;
    SpotIdSet(std::initializer_list<SpotId> ids) : SpotIdSet(std::vector<SpotId>(ids)) {}
    explicit SpotIdSet(std::vector<SpotId> ids);

    bool contains(const SpotId& id) const {
        if (!bits_.empty()) {
            const std::optional<std::int64_t> small = id.asInt64();
            if (small && *small >= 0 && static_cast<std::uint64_t>(*small) < 64 * bits_.size()) {
                const auto n = static_cast<std::uint64_t>(*small);
                return (bits_[n / 64] >> (n % 64)) & 1;
            }
            return false;  // the bits cover every id of the set
        }
        return std::binary_search(ids_.begin(), ids_.end(), id);
    }
    bool empty() const { return ids_.empty(); }
    std::size_t size() const { return ids_.size(); }
    auto begin() const { return ids_.begin(); }
    auto end() const { return ids_.end(); }
    friend bool operator==(const SpotIdSet&, const SpotIdSet&) = default;

private:
    std::vector<SpotId> ids_;  // ascending, no repeats
    // When every id is a small non-negative integer (as array spot numbers
    // are), a bit per integer from 0 to the largest id: membership without
    // a search. Empty otherwise.
    std::vector<std::uint64_t> bits_;
};

Tests testsWithSpotIdsIn(const SpotIdSet& spotIds, const Tests& tests);
SpotIdSet commonSpotIds(const Tests& a, const Tests& b);

}  // namespace core
