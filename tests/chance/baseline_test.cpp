#include <gtest/gtest.h>

#include "chance/baseline.hpp"

namespace chance {
namespace {

concord::GeneList listOf(std::vector<std::uint32_t> genes) {
    concord::GeneList list;
    list.genes = std::move(genes);
    list.scores.resize(list.genes.size());
    return list;
}

concord::RankedList inListOrder(const concord::GeneList& list) {
    concord::RankedList ranked{&list, {}};
    for (std::uint32_t i = 0; i < list.genes.size(); ++i) ranked.order.push_back(i);
    return ranked;
}

// Several spots of one gene: the baseline's c counts each shared gene once,
// while the lengths count entries.
TEST(Baseline, RepeatedKeysCountOnceAmongTheSharedGenes) {
    const concord::GeneList up1 = listOf({1, 1, 2}), down1 = listOf({3, 4, 5, 5});
    const concord::GeneList up2 = listOf({2, 1, 2, 7}), down2 = listOf({5, 3, 1});
    const concord::RankedSides ranked{inListOrder(up1), inListOrder(down1), inListOrder(up2), inListOrder(down2)};
    const PairingLists lists = pairingLists(ranked);
    EXPECT_EQ(lists.uu.a, 3);
    EXPECT_EQ(lists.uu.b, 4);
    EXPECT_EQ(lists.uu.c, 2);  // genes 1 and 2
    EXPECT_EQ(lists.dd.c, 2);  // 3 and 5
    EXPECT_EQ(lists.ud.c, 1);  // 1
    EXPECT_EQ(lists.du.c, 0);
}

// Percentages as concord computes POG: quotient first, then times 100.
TEST(Baseline, PercentagesOfTwoN) {
    const ListPair same{3, 3, 3};  // identical lists of three: all forced at n = 3
    const PairingLists lists{same, same, {3, 3, 0}, {3, 3, 1}};
    const RowBaseline row = rowBaseline(lists, 3);
    EXPECT_EQ(row.expectedPOG, 100.0);
    EXPECT_EQ(row.expectedPAG, 1.0 / 6.0 * 100.0);
    EXPECT_EQ(row.pogLow95, 100.0);
    EXPECT_EQ(row.pogHigh95, 100.0);
    const Significance s = significance(lists, 3, 6);
    EXPECT_EQ(s.logPValue, 0.0);
    EXPECT_EQ(s.fold, 1.0);
}

}  // namespace
}  // namespace chance
