#include "chance/exact_quantile.hpp"

#include <boost/multiprecision/cpp_int.hpp>
#include <vector>

namespace chance {
namespace {

using Integer = boost::multiprecision::cpp_int;

Integer choose(std::int64_t n, std::int64_t k) {
    if (k < 0 || k > n) return 0;
    k = std::min(k, n - k);
    Integer value = 1;
    for (std::int64_t i = 1; i <= k; ++i) {
        value *= n - k + i;
        value /= i;  // exact: value is C(n - k + i, i)
    }
    return value;
}

// The shared count's weights: P(X = x) C(a, n) C(b, n) for x in the support,
// from its low end.
std::vector<Integer> sharedCountWeights(const ListPair& lists, std::int64_t n) {
    const Range support = sharedCountSupport(lists, n);
    std::vector<Integer> weights(static_cast<std::size_t>(support.high - support.low + 1));
    const std::int64_t a = lists.a, b = lists.b, c = lists.c;
    const std::int64_t mLow = std::max<std::int64_t>(0, n - (a - c)), mHigh = std::min(n, c);
    if (mLow > mHigh) return weights;
    Integer outer = choose(c, mLow) * choose(a - c, n - mLow);  // C(c, m) C(a - c, n - m)
    for (std::int64_t m = mLow; m <= mHigh; ++m) {
        const std::int64_t xLow = std::max<std::int64_t>(0, n - (b - m));
        Integer inner = choose(m, xLow) * choose(b - m, n - xLow);  // C(m, x) C(b - m, n - x)
        for (std::int64_t x = xLow; x <= m; ++x) {
            weights[static_cast<std::size_t>(x - support.low)] += outer * inner;
            if (x < m) {
                inner *= (m - x) * (n - x);
                inner /= (x + 1) * (b - m - n + x + 1);
            }
        }
        if (m < mHigh) {
            outer *= (c - m) * (n - m);
            outer /= (m + 1) * (a - c - n + m + 1);
        }
    }
    return weights;
}

}  // namespace

std::int64_t exactQuantile(const ListPair& up, const ListPair& down, std::int64_t n, Fraction q, std::int64_t from,
                           std::int64_t to) {
    const Range su = sharedCountSupport(up, n), sd = sharedCountSupport(down, n);
    const std::vector<Integer> wu = sharedCountWeights(up, n), wd = sharedCountWeights(down, n);
    // P(S <= s) >= num / den  <=>  den * weight(S <= s) >= num * total.
    Integer total = 0, below = 0;
    for (const Integer& w : wu) total += w;
    Integer totalDown = 0;
    for (const Integer& w : wd) totalDown += w;
    total *= totalDown;
    const Integer needed = total * q.num;
    for (std::int64_t s = su.low + sd.low; s <= to; ++s) {
        // weight(S = s): the pairs x + y = s.
        for (std::int64_t x = std::max(su.low, s - sd.high); x <= std::min(su.high, s - sd.low); ++x) {
            below += wu[static_cast<std::size_t>(x - su.low)] * wd[static_cast<std::size_t>(s - x - sd.low)];
        }
        if (s >= from && below * q.den >= needed) return s;
    }
    return to;
}

}  // namespace chance
