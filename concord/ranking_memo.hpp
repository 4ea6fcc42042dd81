// The ranking memo of one gene list. Measures that share an ordering rank
// parts of one sorted whole, so a list is sorted once per ordering however
// many measures rank it (six measures, two orderings). Pairings computed at
// once on several threads may rank one list: the sort is done once, under
// the memo's lock, and read by all.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <vector>

#include "core/sig_measure.hpp"

namespace concord {

class RankingMemo {
public:
    RankingMemo() = default;
    // A copy starts with nothing memoised.
    RankingMemo(const RankingMemo&) : RankingMemo() {}
    RankingMemo& operator=(const RankingMemo&) {
        memo_ = std::make_unique<Memo>();
        return *this;
    }
    RankingMemo(RankingMemo&&) = default;
    RankingMemo& operator=(RankingMemo&&) = default;

    // The measure's ranking of `scores`, as positions; `scores` must be the
    // same list on every call.
    std::vector<std::uint32_t> ranked(const core::SigMeasure& measure, std::span<const core::TestScores> scores) const;

private:
    struct Memo {
        std::mutex mutex;
        std::optional<std::vector<std::uint32_t>> presorted[2];  // by TestOrdering
        bool presortTried[2] = {false, false};
    };
    std::unique_ptr<Memo> memo_ = std::make_unique<Memo>();
};

}  // namespace concord
