#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <random>

#include "core/failure.hpp"
#include "core/quantile.hpp"

namespace core {
namespace {

TEST(LeastDataValAtOrAboveQuantile, TakesTheValueAtFloorOfNTimesQ) {
    EXPECT_EQ(leastDataValAtOrAboveQuantile(0.5, {3.0, 1.0, 2.0}), 2.0);
    EXPECT_EQ(leastDataValAtOrAboveQuantile(0.5, {4.0, 1.0, 3.0, 2.0}), 3.0);
    EXPECT_EQ(leastDataValAtOrAboveQuantile(0.5, {7.0}), 7.0);
    EXPECT_EQ(leastDataValAtOrAboveQuantile(0.0, {5.0, -1.0}), -1.0);
    EXPECT_THROW(leastDataValAtOrAboveQuantile(0.5, {}), Failure);
    EXPECT_THROW(leastDataValAtOrAboveQuantile(1.0, {1.0}), Failure);
}

// Both ways to the k-th value agree with a naive stable sort on every
// position of random values rich in ties, signed zeros and infinities (the
// stable sort to the bit, so that equal zeros keep their order); with values that
// are not a number among them the public function takes the stable sort and
// still answers with one of the values.
TEST(LeastDataValAtOrAboveQuantile, BothPathsAgreeWithAFullSort) {
    std::mt19937 rng{0x5eed};
    const double inf = std::numeric_limits<double>::infinity();
    const double pool[] = {-inf, -2.5, -1.0, -0.0, 0.0, 0.5, 1.0, 1.0, 3.25, 1e300, inf};
    std::uniform_int_distribution<std::size_t> pick(0, std::size(pool) - 1), size(1, 40);
    const auto hex = [](double v) { return std::bit_cast<std::uint64_t>(v); };
    for (int round = 0; round < 2000; ++round) {
        std::vector<double> values(size(rng));
        for (double& v : values) v = pool[pick(rng)];
        // The slow twin: insertion sort, stable by construction.
        std::vector<double> sorted;
        for (const double v : values) {
            auto at = sorted.end();
            while (at != sorted.begin() && v < *(at - 1)) --at;
            sorted.insert(at, v);
        }
        for (std::size_t k = 0; k < values.size(); ++k) {
            std::vector<double> a = values, b = values;
            // Equal values may come from either zero: compare numerically.
            ASSERT_EQ(detail::kthBySelection(a, k), sorted[k]) << "round " << round << ", k " << k;
            ASSERT_EQ(hex(detail::kthByStableSort(b, k)), hex(sorted[k])) << "round " << round << ", k " << k;
        }
        std::vector<double> withNaN = values;
        withNaN.insert(withNaN.begin() + static_cast<std::ptrdiff_t>(pick(rng) % (values.size() + 1)), NAN);
        const double q = static_cast<double>(round % 10) / 10;
        const double got = leastDataValAtOrAboveQuantile(q, withNaN);
        ASSERT_TRUE(std::isnan(got) || std::find(values.begin(), values.end(), got) != values.end()) << round;
    }
}

}  // namespace
}  // namespace core
