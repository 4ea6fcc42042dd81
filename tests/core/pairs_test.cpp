/*
 * Checks occurrenceOrderPairs on three, repeated, single and empty inputs: each element is paired
 * with every later one in order, and fewer than two elements give no pairs.
 */
#include <gtest/gtest.h>

#include "core/pairs.hpp"

namespace core {
namespace {

TEST(OccurrenceOrderPairs, PairsEachElementWithEveryLaterOne) {
    using Pairs = std::vector<std::pair<char, char>>;
    EXPECT_EQ(occurrenceOrderPairs(std::vector<char>{'a', 'b', 'c'}), (Pairs{{'a', 'b'}, {'a', 'c'}, {'b', 'c'}}));
    EXPECT_EQ(occurrenceOrderPairs(std::vector<char>{'a', 'a'}), (Pairs{{'a', 'a'}}));
    EXPECT_TRUE(occurrenceOrderPairs(std::vector<char>{'a'}).empty());
    EXPECT_TRUE(occurrenceOrderPairs(std::vector<char>{}).empty());
}

}  // namespace
}  // namespace core
