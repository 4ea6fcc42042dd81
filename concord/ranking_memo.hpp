// The ranking memo of one gene list. Measures that share an ordering rank
// parts of one sorted whole, so a list is sorted once per ordering however
// many measures rank it (six measures, two orderings).
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "core/sig_measure.hpp"

namespace concord {

class RankingMemo {
public:
    // The measure's ranking of `scores`, as positions; `scores` must be the
    // same list on every call.
    std::vector<std::uint32_t> ranked(const core::SigMeasure& measure, std::span<const core::TestScores> scores) const;

private:
    mutable std::optional<std::vector<std::uint32_t>> presorted_[2];  // by TestOrdering
    mutable bool presortTried_[2] = {false, false};
};

}  // namespace concord
