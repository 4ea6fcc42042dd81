#include "concord/ranking_memo.hpp"

namespace concord {

std::vector<std::uint32_t> RankingMemo::ranked(const core::SigMeasure& measure,
                                               std::span<const core::TestScores> scores) const {
    const auto slot = static_cast<std::size_t>(measure.smTestOrdering);
    const std::optional<std::vector<std::uint32_t>>* presorted = nullptr;
    {
        const std::lock_guard lock(memo_->mutex);
        if (!memo_->presortTried[slot]) {
            memo_->presorted[slot] = core::presortScores(measure.smTestOrdering, scores);
            memo_->presortTried[slot] = true;
        }
        presorted = &memo_->presorted[slot];  // set once, never changed after
    }
    // Keys that are not a number leave no shared order: rank directly.
    return *presorted ? core::rankPresorted(measure, **presorted, scores) : core::rankScores(measure, scores);
}

}  // namespace concord
