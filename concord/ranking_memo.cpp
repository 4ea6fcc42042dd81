#include "concord/ranking_memo.hpp"

namespace concord {

std::vector<std::uint32_t> RankingMemo::ranked(const core::SigMeasure& measure,
                                               std::span<const core::TestScores> scores) const {
    const auto slot = static_cast<std::size_t>(measure.smTestOrdering);
    if (!presortTried_[slot]) {
        presorted_[slot] = core::presortScores(measure.smTestOrdering, scores);
        presortTried_[slot] = true;
    }
    // Keys that are not a number leave no shared order: rank directly.
    return presorted_[slot] ? core::rankPresorted(measure, *presorted_[slot], scores)
                            : core::rankScores(measure, scores);
}

}  // namespace concord
