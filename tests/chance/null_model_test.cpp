#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <random>
#include <vector>

#include "chance/exact_quantile.hpp"
#include "chance/null_model.hpp"

namespace chance {
namespace {

using Pmf = std::map<std::int64_t, double>;

// Every n-subset (as a bit mask) of a list of `size` entries.
std::vector<unsigned> subsets(int size, int n) {
    std::vector<unsigned> all;
    for (unsigned mask = 0; mask < (1u << size); ++mask) {
        if (__builtin_popcount(mask) == n) all.push_back(mask);
    }
    return all;
}

// The distribution of the shared count by enumeration: list A holds keys
// 0..a-1, list B the keys 0..c-1 and then keys of its own.
Pmf enumeratedSharedCount(const ListPair& p, int n) {
    const std::vector<unsigned> fromA = subsets(static_cast<int>(p.a), n), fromB = subsets(static_cast<int>(p.b), n);
    const unsigned shared = (1u << p.c) - 1;
    Pmf pmf;
    for (const unsigned sa : fromA) {
        for (const unsigned sb : fromB) pmf[__builtin_popcount(sa & sb & shared)] += 1.0;
    }
    for (auto& [x, weight] : pmf) weight /= static_cast<double>(fromA.size() * fromB.size());
    return pmf;
}

Pmf sumOf(const Pmf& u, const Pmf& d) {
    Pmf s;
    for (const auto& [x, px] : u) {
        for (const auto& [y, py] : d) s[x + y] += px * py;
    }
    return s;
}

std::int64_t quantile(const Pmf& pmf, double q) {
    double cumulative = 0;
    for (const auto& [s, p] : pmf) {
        cumulative += p;
        if (cumulative >= q * (1 - 1e-12)) return s;
    }
    return pmf.rbegin()->first;
}

struct Case {
    const char* what;
    ListPair up, down;
    int n;
};

// Tiny lists, enumerated exactly: every pmf value, the moments, the band and
// every upper tail.
TEST(NullModel, MatchesEnumerationOnTinyLists) {
    const Case cases[] = {
        {"partly shared", {5, 4, 2}, {4, 5, 3}, 2},
        {"identical direction sets", {6, 6, 6}, {5, 5, 5}, 3},
        {"disjoint direction sets", {5, 5, 0}, {4, 6, 0}, 2},
        {"saturation: n is the whole list", {4, 4, 3}, {4, 4, 4}, 4},
        {"one side saturated", {7, 5, 3}, {6, 5, 2}, 5},
        {"short lists against long", {8, 3, 2}, {3, 8, 3}, 3},
        {"one gene each", {1, 1, 1}, {1, 1, 0}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Pmf u = enumeratedSharedCount(c.up, c.n), d = enumeratedSharedCount(c.down, c.n);
        for (const auto& [pair, pmf] : {std::pair{c.up, u}, std::pair{c.down, d}}) {
            double mean = 0, second = 0, total = 0;
            for (const auto& [x, p] : pmf) {
                mean += static_cast<double>(x) * p;
                second += static_cast<double>(x * x) * p;
                EXPECT_NEAR(std::exp(logSharedCountPmf(pair, c.n, x)), p, 1e-12) << "x = " << x;
                total += std::exp(logSharedCountPmf(pair, c.n, x));
            }
            EXPECT_NEAR(total, 1.0, 1e-12);
            const Moments m = sharedCountMoments(pair, c.n);
            EXPECT_NEAR(m.mean, mean, 1e-12);
            EXPECT_NEAR(m.variance, second - mean * mean, 1e-12);
        }
        const Pmf s = sumOf(u, d);
        const Band band = sameDirectionBand(c.up, c.down, c.n);
        EXPECT_EQ(band.method, BandMethod::exact);
        EXPECT_EQ(band.low, quantile(s, 0.025));
        EXPECT_EQ(band.high, quantile(s, 0.975));
        double tail = 0;
        for (std::int64_t k = s.rbegin()->first + 1; k >= 0; --k) {
            if (s.count(k)) tail += s.at(k);
            const double got = std::exp(logUpperTail(c.up, c.down, c.n, k));
            EXPECT_NEAR(got, std::min(tail, 1.0), 1e-12 * std::max(tail, 1e-300)) << "s = " << k;
        }
    }
}

// When the selection is forced (n is the whole of both lists) the baseline
// is the observation: expected c, no spread, a band of one value.
TEST(NullModel, ForcedSelectionHasNoSpread) {
    for (const std::int64_t size : {1, 40, 3000}) {
        const ListPair lists{size, size, size / 2};
        const Moments m = sharedCountMoments(lists, size);
        EXPECT_DOUBLE_EQ(m.mean, static_cast<double>(size / 2));
        EXPECT_DOUBLE_EQ(m.variance, 0.0);
        const Band band = sameDirectionBand(lists, lists, size);
        EXPECT_EQ(band.low, 2 * (size / 2));
        EXPECT_EQ(band.high, 2 * (size / 2));
        EXPECT_EQ(logUpperTail(lists, lists, size, 2 * (size / 2)), 0.0);
        EXPECT_EQ(logUpperTail(lists, lists, size, 2 * (size / 2) + 1), -INFINITY);
    }
}

Pmf modelPmf(const ListPair& lists, std::int64_t n) {
    const Range r = sharedCountSupport(lists, n);
    Pmf pmf;
    for (std::int64_t x = r.low; x <= r.high; ++x) pmf[x] = std::exp(logSharedCountPmf(lists, n, x));
    return pmf;
}

// Where the band is approximated, it lies within one count of the exact
// quantiles (computed here from the exact pmf): chosen cases, then a seeded
// sweep of list shapes.
TEST(NullModel, ApproximateBandIsWithinOneCountOfExact) {
    const Case cases[] = {
        {"small mean, long lists", {27000, 26000, 13000}, {25000, 27000, 12000}, 300},
        {"moderate mean", {1339, 1428, 700}, {1659, 1571, 800}, 500},
        {"large mean", {3000, 3100, 2900}, {2800, 2700, 2500}, 1500},
        {"near saturation", {600, 610, 590}, {620, 600, 595}, 590},
        {"one shared gene", {5000, 5000, 1}, {4000, 4000, 4000}, 2000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Band band = sameDirectionBand(c.up, c.down, c.n);
        EXPECT_NE(band.method, BandMethod::exact);
        const Pmf s = sumOf(modelPmf(c.up, c.n), modelPmf(c.down, c.n));
        EXPECT_LE(std::abs(band.low - quantile(s, 0.025)), 1);
        EXPECT_LE(std::abs(band.high - quantile(s, 0.975)), 1);
    }
    std::mt19937 rng{0x5eed};
    const auto below = [&](std::int64_t n) { return std::uniform_int_distribution<std::int64_t>(0, n - 1)(rng); };
    for (int sweep = 0; sweep < 60; ++sweep) {
        const auto lists = [&] {
            const std::int64_t a = 40 + below(600), b = 40 + below(600);
            return ListPair{a, b, below(std::min(a, b) + 1)};
        };
        const ListPair up = lists(), down = lists();
        const std::int64_t n = 1 + below(std::min({up.a, up.b, down.a, down.b}));
        SCOPED_TRACE(testing::Message() << "up " << up.a << "/" << up.b << "/" << up.c << ", down " << down.a << "/"
                                        << down.b << "/" << down.c << ", n " << n);
        const Band band = sameDirectionBand(up, down, n);
        const Pmf s = sumOf(modelPmf(up, n), modelPmf(down, n));
        EXPECT_LE(std::abs(band.low - quantile(s, 0.025)), 1);
        EXPECT_LE(std::abs(band.high - quantile(s, 0.975)), 1);
    }
}

// Exact ties at the band's quantiles, summed in doubles to a hair below or
// above 1/40 and 39/40, are decided exactly. Here UU is 1 or 2 with
// probability 1/2 each and DD 0, 1, 2, 3 with 1/20, 9/20, 9/20, 1/20, so
// P(S <= 1) = 1/40 and P(S <= 4) = 39/40; and UU is 0 or 1 with 1/2 each and
// DD 1 with 1/20, so P(S <= 1) = 39/40.
TEST(NullModel, BandDecidesExactTies) {
    const Case cases[] = {
        {"P(S <= 1) = 1/40, P(S <= 4) = 39/40", {3, 4, 2}, {6, 4, 4}, 3},
        {"P(S <= 1) = 39/40", {1, 2, 1}, {5, 12, 3}, 1},
    };
    const std::pair<std::int64_t, std::int64_t> want[] = {{1, 4}, {0, 1}};
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].what);
        const Band band = sameDirectionBand(cases[i].up, cases[i].down, cases[i].n);
        EXPECT_EQ(band.method, BandMethod::exact);
        EXPECT_EQ(band.low, want[i].first);
        EXPECT_EQ(band.high, want[i].second);
        EXPECT_EQ(exactQuantile(cases[i].up, cases[i].down, cases[i].n, {1, 40}, 0, 10), want[i].first);
        EXPECT_EQ(exactQuantile(cases[i].up, cases[i].down, cases[i].n, {39, 40}, 0, 10), want[i].second);
    }
}

// Away from ties the integers agree with the doubles, also where the
// binomials have hundreds of digits.
TEST(NullModel, ExactQuantilesAgreeWithTheDoublesAwayFromTies) {
    const ListPair up{2000, 2100, 3}, down{1900, 2050, 2};
    const std::int64_t n = 900;
    const Pmf s = sumOf(modelPmf(up, n), modelPmf(down, n));
    for (const Fraction q : {Fraction{1, 40}, Fraction{1, 2}, Fraction{39, 40}, Fraction{999, 1000}}) {
        const double share = static_cast<double>(q.num) / static_cast<double>(q.den);
        EXPECT_EQ(exactQuantile(up, down, n, q, 0, 5), quantile(s, share)) << q.num << "/" << q.den;
    }
}

// Far tails stay exact in log space: identical lists of 4000 genes, all of
// both selections shared, is P = 1 / C(4000, 1000)^2 per direction... here
// checked against its closed form, ln P(X = n) = ln(1 / C(b, n)) when c = a = n.
TEST(NullModel, ExtremeTailsKeepTheirDigits) {
    const std::int64_t n = 1000, b = 4000;
    const ListPair up{n, b, n}, down{n, b, n};
    const double logOne = -(std::lgamma(b + 1.0) - std::lgamma(n + 1.0) - std::lgamma(b - n + 1.0));
    EXPECT_NEAR(logUpperTail(up, down, n, 2 * n), 2 * logOne, 1e-9 * std::abs(logOne));
    EXPECT_LT(logUpperTail(up, down, n, 2 * n), -2000.0);  // far below 1e-300
    EXPECT_EQ(logUpperTail(up, down, n, 2 * n + 1), -INFINITY);
}

}  // namespace
}  // namespace chance
