#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "map/best_cell.hpp"

namespace map {
namespace {

// The Benjamini-Yekutieli adjusted p of the smallest two-sided p, over every k.
double bruteForceAdjustedLog10(std::vector<double> values) {
    std::vector<double> p;
    for (const double v : values) p.push_back(std::min(1.0, 2 * std::pow(10.0, -std::fabs(v))));
    std::sort(p.begin(), p.end());
    const double m = static_cast<double>(p.size());
    double c = 0;
    for (std::size_t k = 1; k <= p.size(); ++k) c += 1.0 / static_cast<double>(k);
    double q = 1.0;
    for (std::size_t k = 1; k <= p.size(); ++k) q = std::min(q, m * c * p[k - 1] / static_cast<double>(k));
    return -std::log10(q);
}

BestCell bestCell(const std::vector<double>& values) {
    BestCellFinder finder(values.size());
    for (const double v : values) finder.add(v);
    return finder.result();
}

TEST(BestCellFinder, TakesTheFirstCellOfGreatestMagnitude) {
    const struct {
        std::vector<double> values;
        std::size_t index;
    } cases[] = {
        {{0.5, -3.0, 2.0}, 1},
        {{3.0, -3.0}, 0},  // a tie: the first
        {{0.0, 0.0}, 0},
        {{7.0}, 0},
    };
    for (const auto& t : cases) {
        const BestCell best = bestCell(t.values);
        EXPECT_EQ(best.index, t.index);
        EXPECT_EQ(best.signedLog10P, t.values[t.index]);
    }
}

TEST(BestCellFinder, AdjustsByBenjaminiYekutieliWithTheBestCellsSign) {
    const std::vector<std::vector<double>> cases = {
        {7.0},                                  // one cell: its two-sided p
        {0.2},                                  // one cell beyond a two-sided p of 1: 0
        {0.0, 0.0, 0.0},                        // nothing: 0, not -0
        {0.3, -0.2, 0.1},                       // q capped at 1
        {-5.0, 4.9, 4.8, 4.7, 1.0, 0.2},        // a later k sets q
        {12.0, 1.0, 0.5, 0.5, 0.2, 0.1, 0.05},  // k = 1 sets q
    };
    for (const auto& values : cases) {
        const BestCell best = bestCell(values);
        const double want = bruteForceAdjustedLog10(values);
        EXPECT_NEAR(std::fabs(best.adjusted), want, 1e-12);
        EXPECT_FALSE(std::signbit(best.adjusted) && best.adjusted == 0.0);
        if (want > 1e-12) {
            EXPECT_EQ(std::signbit(best.adjusted), std::signbit(best.signedLog10P));
        }
    }
    std::mt19937 rng{0x5eed};
    std::uniform_real_distribution<double> spread(-6.0, 6.0);
    for (int round = 0; round < 200; ++round) {
        std::vector<double> values(1 + rng() % 300);
        for (double& v : values) v = spread(rng);
        ASSERT_NEAR(std::fabs(bestCell(values).adjusted), bruteForceAdjustedLog10(values), 1e-9) << round;
    }
    // Enough cells near the top that the kept values are pruned as the top rises.
    std::vector<double> rising(5000);
    for (std::size_t i = 0; i < rising.size(); ++i)
        rising[i] = 1.0 + 1e-3 * static_cast<double>(i) + spread(rng) * 1e-4;
    EXPECT_NEAR(bestCell(rising).adjusted, bruteForceAdjustedLog10(rising), 1e-9);
}

}  // namespace
}  // namespace map
