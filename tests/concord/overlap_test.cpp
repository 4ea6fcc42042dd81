/*
 * Checks commonSigGeneCountsByNumSel, which counts the keys two ranked lists share at each prefix
 * length up to n, and shouldOutputOverlap, which thins out the reported rows.
 */
#include <gtest/gtest.h>

#include "concord/overlap.hpp"

namespace concord {
namespace {

using Keys = std::vector<std::uint32_t>;
using Counts = std::vector<std::int32_t>;

TEST(CommonSigGeneCountsByNumSel, CountsSharedKeysStepByStep) {
    enum : std::uint32_t { a, b, c, d, x, y };
    // First case traced: step 1 compares a with b and counts 0; step 2 brings in a and b and
    // counts 2; step 3 brings in c and d, and the count stays 2.
    const struct {
        Keys a, b;
        std::size_t n;
        Counts counts;
    } cases[] = {
        {{a, b, c}, {b, a, d}, 3, {0, 2, 2}},
        {{a, b, c, d}, {a, b, c, d}, 4, {1, 2, 3, 4}},
        {{a, b, c, d}, {d, c, b, a}, 4, {0, 0, 2, 4}},
        {{x, x}, {x, y}, 2, {1, 2}},  // the repeated x is found again in the other side's set
        {{a, b, c}, {b, a, d}, 2, {0, 2}},
        {{}, {}, 0, {}},
    };
    for (const auto& t : cases) {
        EXPECT_EQ(commonSigGeneCountsByNumSel(t.a, t.b, t.n), t.counts);
        EXPECT_EQ(commonSigGeneCountsByNumSel(t.b, t.a, t.n), t.counts);  // symmetric
    }
}

TEST(ShouldOutputOverlap, KeepsEveryRowUpTo1000ThenAboutOnePerPercent) {
    std::vector<std::int32_t> kept;
    for (std::int32_t n = 1; n <= 1104; ++n) {
        if (shouldOutputOverlap(GLOverlap{n, 0, 0, 0})) kept.push_back(n);
    }
    // Past 1000 the kept counts step by 9 to 11, about one percent each time.
    ASSERT_EQ(kept.size(), 1000u + 10u);
    EXPECT_EQ(kept[999], 1000);
    EXPECT_EQ((std::vector<std::int32_t>(kept.begin() + 1000, kept.end())),
              (std::vector<std::int32_t>{1009, 1019, 1029, 1039, 1050, 1060, 1071, 1082, 1093, 1104}));
}

}  // namespace
}  // namespace concord
