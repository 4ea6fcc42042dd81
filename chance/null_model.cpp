#include "chance/null_model.hpp"

#include "chance/exact_quantile.hpp"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace chance {

// ln k! for k = 0 .. upTo, from a table grown on demand (list lengths bound
// k). The differences of these large logarithms are the log probabilities,
// so they are kept in long double (64-bit significand) and summed from ln i
// with compensation: ln k! is within half a unit of its last place (6e-14 at
// k = 100,000), where lgamma in double would be off by 1e-11. Pairings
// computed at once on several threads share the table: it grows under a
// lock, each size a new copy (the same values, continued) published for
// readers without the lock, and the tables it outgrows are kept, so that a
// pointer handed out stays valid.
const long double* logFactorials(std::int64_t upTo) {
    static_assert(std::numeric_limits<long double>::digits >= 64, "log factorials need an extended long double");
    static std::atomic<const std::vector<long double>*> current{nullptr};
    const std::vector<long double>* table = current.load(std::memory_order_acquire);
    if (table != nullptr && static_cast<std::size_t>(upTo) < table->size()) return table->data();

    static std::mutex mutex;
    static std::vector<std::unique_ptr<std::vector<long double>>> tables;
    static long double compensation = 0.0L;  // what the last sum lost to rounding, negated
    const std::lock_guard lock(mutex);
    if (tables.empty()) tables.push_back(std::make_unique<std::vector<long double>>(1, 0.0L));
    const std::vector<long double>& last = *tables.back();
    if (static_cast<std::size_t>(upTo) < last.size()) return last.data();
    const std::size_t size = std::max<std::size_t>(static_cast<std::size_t>(upTo) + 1, 2 * last.size());
    auto grown = std::make_unique<std::vector<long double>>();
    grown->reserve(size);
    grown->assign(last.begin(), last.end());
    for (std::size_t i = grown->size(); i < size; ++i) {
        const long double term = std::log(static_cast<long double>(i)) - compensation;
        const long double sum = grown->back() + term;
        compensation = (sum - grown->back()) - term;
        grown->push_back(sum);
    }
    tables.push_back(std::move(grown));
    current.store(tables.back().get(), std::memory_order_release);
    return tables.back()->data();
}

namespace {

constexpr double kNegInf = -std::numeric_limits<double>::infinity();
// Terms below e^-40 (4e-18) of the largest of a sum change no digit of it.
constexpr double kNegligible = 40.0;
// Standard normal quantile of 0.975.
constexpr double kZ975 = 1.959963984540054;
constexpr double kLowQ = 0.025, kHighQ = 0.975;
constexpr Fraction kLowFraction{1, 40}, kHighFraction{39, 40};
// The cumulative sums in doubles are exact to about 1e-13 of the total;
// nearer a quantile than this, the exact integers decide.
constexpr double kUndecided = 1e-9;

long double logChoose(const long double* logFactorial, std::int64_t n, std::int64_t k) {
    return logFactorial[n] - logFactorial[k] - logFactorial[n - k];
}

Range hypergeometricSupport(std::int64_t population, std::int64_t successes, std::int64_t draws) {
    return {std::max<std::int64_t>(0, draws - (population - successes)), std::min(draws, successes)};
}

// ln P(K = k) for K ~ Hypergeometric(population, successes, draws), k in
// its support; `logFactorial` reaches at least to population.
long double logHypergeometric(const long double* logFactorial, std::int64_t population, std::int64_t successes,
                              std::int64_t draws, std::int64_t k) {
    return logChoose(logFactorial, successes, k) + logChoose(logFactorial, population - successes, draws - k) -
           logChoose(logFactorial, population, draws);
}

double logAddExp(double x, double y) {
    if (x == kNegInf) return y;
    if (y == kNegInf) return x;
    const double high = std::max(x, y);
    return high + std::log1p(std::exp(-std::fabs(x - y)));
}

// ln of the sum of exp(term(i)) over i in [low, high], for log-concave
// summands given by the log of one and the ratio of neighbours,
// ratio(i) = exp(term(i + 1) - term(i)), which falls as i grows. The peak is
// found by bisection on the ratio; the walk away from it multiplies ratios
// and stops at terms negligible against it.
template <class Term, class Ratio>
double logSumLogConcave(std::int64_t low, std::int64_t high, Term term, Ratio ratio) {
    if (low > high) return kNegInf;
    std::int64_t lo = low, hi = high;
    while (lo < hi) {
        const std::int64_t mid = lo + (hi - lo) / 2;
        if (ratio(mid) > 1.0) {
            lo = mid + 1;
        } else {
            hi = mid;
        }
    }
    const double negligible = std::exp(-kNegligible);
    double sum = 1.0, v = 1.0;
    for (std::int64_t i = lo - 1; i >= low; --i) {
        v /= ratio(i);
        if (v < negligible) break;
        sum += v;
    }
    v = 1.0;
    for (std::int64_t i = lo + 1; i <= high; ++i) {
        v *= ratio(i - 1);
        if (v < negligible) break;
        sum += v;
    }
    return term(lo) + std::log(sum);
}

std::vector<double> sharedCountPmf(const ListPair& lists, std::int64_t n, const Range& support) {
    std::vector<double> pmf;
    for (std::int64_t x = support.low; x <= support.high; ++x) pmf.push_back(std::exp(logSharedCountPmf(lists, n, x)));
    return pmf;
}

// The least index whose cumulative share of `pmf` reaches q.
std::int64_t quantileOf(const std::vector<double>& pmf, double total, double q) {
    double cumulative = 0;
    for (std::size_t i = 0; i < pmf.size(); ++i) {
        cumulative += pmf[i];
        if (cumulative >= q * total) return static_cast<std::int64_t>(i);
    }
    return static_cast<std::int64_t>(pmf.size()) - 1;
}

Band exactBand(const ListPair& up, const ListPair& down, std::int64_t n, const Range& su, const Range& sd) {
    const std::vector<double> pu = sharedCountPmf(up, n, su), pd = sharedCountPmf(down, n, sd);
    std::vector<double> ps(pu.size() + pd.size() - 1, 0.0);
    for (std::size_t i = 0; i < pu.size(); ++i) {
        for (std::size_t j = 0; j < pd.size(); ++j) ps[i + j] += pu[i] * pd[j];
    }
    double total = 0;
    for (const double p : ps) total += p;
    const std::int64_t base = su.low + sd.low;
    // The quantile lies between the least s the doubles place surely above
    // q and the least they place within reach of it; where these differ,
    // the integers decide.
    const auto quantile = [&](double q, Fraction exact) {
        const std::int64_t from = quantileOf(ps, total, q - kUndecided), to = quantileOf(ps, total, q + kUndecided);
        return from == to ? base + to : exactQuantile(up, down, n, exact, base + from, base + to);
    };
    return {quantile(kLowQ, kLowFraction), quantile(kHighQ, kHighFraction), BandMethod::exact};
}

// Binomial(trials, p) with p chosen so that its mean is `mean`; trials from
// the variance. The band of base + K, or of base - K when `downward`.
std::optional<Band> binomialBand(double mean, double variance, std::int64_t base, bool downward) {
    if (mean <= variance) return std::nullopt;  // no binomial is this spread out
    // Capped where the binomial is as good as Poisson already.
    const double trials = std::max(std::ceil(mean), std::min(1e12, std::round(mean * mean / (mean - variance))));
    const double p = mean / trials;
    if (p >= 1.0)
        return Band{base + (downward ? -1 : 1) * static_cast<std::int64_t>(trials),
                    base + (downward ? -1 : 1) * static_cast<std::int64_t>(trials), BandMethod::binomial};
    // The pmf relative to its mode, by the ratio of neighbours; the walk
    // stops where the terms no longer change any digit of the sum.
    const double odds = p / (1.0 - p), negligible = std::exp(-kNegligible);
    const double mode = std::min(trials, std::floor((trials + 1.0) * p));
    std::vector<double> below;  // pmf(mode - 1), pmf(mode - 2), ...
    for (double k = mode, v = 1.0; k > 0;) {
        v *= k / ((trials - k + 1.0) * odds);
        if (v < negligible) break;
        below.push_back(v);
        --k;
    }
    const double first = mode - static_cast<double>(below.size());
    std::vector<double> pmf(below.rbegin(), below.rend());
    pmf.push_back(1.0);
    for (double k = mode, v = 1.0; k < trials; ++k) {
        v *= (trials - k) / (k + 1.0) * odds;
        if (v < negligible) break;
        pmf.push_back(v);
    }
    double total = 0;
    for (const double v : pmf) total += v;
    const auto at = [&](double q) { return static_cast<std::int64_t>(first) + quantileOf(pmf, total, q); };
    if (!downward) return Band{base + at(kLowQ), base + at(kHighQ), BandMethod::binomial};
    // S = base - K: P(S <= s) >= q  <=>  P(K >= base - s) >= q. The least such
    // s is base minus the largest k with P(K >= k) >= q, that is with
    // P(K <= k - 1) <= 1 - q; quantileOf gives the least k with P(K <= k) >= 1 - q
    // and the ties (a cumulative exactly 1 - q) are as rare as they are harmless.
    return Band{base - at(1.0 - kLowQ), base - at(1.0 - kHighQ), BandMethod::binomial};
}

}  // namespace

Moments sharedCountMoments(const ListPair& lists, std::int64_t n) {
    if (n <= 0 || lists.c <= 0) return {};
    const double a = static_cast<double>(lists.a), b = static_cast<double>(lists.b);
    const double c = static_cast<double>(lists.c), nd = static_cast<double>(n);
    const double meanM = nd * c / a;
    const double varM = lists.a > 1 ? nd * (c / a) * (1.0 - c / a) * (a - nd) / (a - 1.0) : 0.0;
    const double secondM = varM + meanM * meanM;
    const double within = lists.b > 1 ? nd * (b - nd) / (b - 1.0) * (meanM / b - secondM / (b * b)) : 0.0;
    const double between = (nd / b) * (nd / b) * varM;
    return {nd * nd * c / (a * b), std::max(0.0, within + between)};
}

Range sharedCountSupport(const ListPair& lists, std::int64_t n) {
    const Range m = hypergeometricSupport(lists.a, lists.c, n);
    // X is at least what B's n picks cannot avoid among the least m's keys.
    return {std::max<std::int64_t>(0, m.low + n - lists.b), m.high};
}

double logSharedCountPmf(const ListPair& lists, std::int64_t n, std::int64_t x) {
    const Range support = sharedCountSupport(lists, n);
    if (x < support.low || x > support.high) return kNegInf;
    const Range m = hypergeometricSupport(lists.a, lists.c, n);
    const long double* logFactorial = logFactorials(std::max(lists.a, lists.b));
    const double a = static_cast<double>(lists.a), b = static_cast<double>(lists.b), c = static_cast<double>(lists.c);
    const double nd = static_cast<double>(n), xd = static_cast<double>(x);
    // The summands P(M = k) P(X = x | M = k) and the ratio of neighbours:
    // P(M = k + 1) / P(M = k) = (c - k)(n - k) / ((k + 1)(a - c - n + k + 1)),
    // P(X = x | k + 1) / P(X = x | k) = (k + 1)(b - k - n + x) / ((k + 1 - x)(b - k)).
    // X | M = k needs x <= k and n - x <= b - k.
    return logSumLogConcave(
        std::max(m.low, x), std::min(m.high, x + lists.b - n),
        [&](std::int64_t k) {
            return static_cast<double>(logHypergeometric(logFactorial, lists.a, lists.c, n, k) +
                                       logHypergeometric(logFactorial, lists.b, k, n, x));
        },
        [&](std::int64_t k) {
            const double kd = static_cast<double>(k);
            return (c - kd) * (nd - kd) * (kd + 1.0) * (b - kd - nd + xd) /
                   ((kd + 1.0) * (a - c - nd + kd + 1.0) * (kd + 1.0 - xd) * (b - kd));
        });
}

Band sameDirectionBand(const ListPair& up, const ListPair& down, std::int64_t n) {
    const Range su = sharedCountSupport(up, n), sd = sharedCountSupport(down, n);
    const std::int64_t low = su.low + sd.low, high = su.high + sd.high;
    // Exact where the convolution is small.
    if ((su.high - su.low + 1) * (sd.high - sd.low + 1) <= 1024) return exactBand(up, down, n, su, sd);
    const Moments mu = sharedCountMoments(up, n), md = sharedCountMoments(down, n);
    const double mean = mu.mean + md.mean, variance = mu.variance + md.variance;
    const auto clamp = [&](Band band) {
        band.low = std::clamp(band.low, low, high);
        band.high = std::clamp(band.high, low, high);
        return band;
    };
    if (std::sqrt(variance) < 5.0) {
        // Skewed: a binomial with the exact mean and variance, counted from
        // the nearer end of the support.
        const bool downward = high - mean < mean - low;
        const double fromEnd = downward ? static_cast<double>(high) - mean : mean - static_cast<double>(low);
        if (const auto band = binomialBand(fromEnd, variance, downward ? high : low, downward)) return clamp(*band);
    }
    const double sd95 = kZ975 * std::sqrt(variance);
    return clamp({static_cast<std::int64_t>(std::ceil(mean - 0.5 - sd95)),
                  static_cast<std::int64_t>(std::ceil(mean - 0.5 + sd95)), BandMethod::normal});
}

double logUpperTail(const ListPair& up, const ListPair& down, std::int64_t n, std::int64_t s) {
    const Range su = sharedCountSupport(up, n), sd = sharedCountSupport(down, n);
    if (s <= su.low + sd.low) return 0.0;
    if (s > su.high + sd.high) return kNegInf;
    // tail[y - yLow] = ln P(DD >= y) for the y that the sum can need.
    const std::int64_t yLow = std::max(sd.low, s - su.high);
    std::vector<double> tail(static_cast<std::size_t>(sd.high - yLow + 1), kNegInf);
    double acc = kNegInf;
    for (std::int64_t y = sd.high; y >= yLow; --y) {
        acc = logAddExp(acc, logSharedCountPmf(down, n, y));
        tail[static_cast<std::size_t>(y - yLow)] = acc;
    }
    std::vector<double> terms;
    for (std::int64_t x = std::max(su.low, s - sd.high); x <= su.high; ++x) {
        const std::int64_t y = std::max(s - x, sd.low);
        terms.push_back(logSharedCountPmf(up, n, x) + tail[static_cast<std::size_t>(y - yLow)]);
    }
    const double peak = *std::max_element(terms.begin(), terms.end());
    double sum = 0;
    for (const double t : terms) sum += std::exp(t - peak);
    return std::min(0.0, peak + std::log(sum));
}

namespace {

// ln of the sum of P(K = k) over k in [low, high], within the support.
double logHypergeometricSum(std::int64_t population, std::int64_t successes, std::int64_t draws, std::int64_t low,
                            std::int64_t high) {
    const long double* logFactorial = logFactorials(population);
    const double n = static_cast<double>(population), s = static_cast<double>(successes);
    const double d = static_cast<double>(draws);
    // P(K = k + 1) / P(K = k) = (s - k)(d - k) / ((k + 1)(n - s - d + k + 1)).
    return logSumLogConcave(
        low, high,
        [&](std::int64_t k) {
            return static_cast<double>(logHypergeometric(logFactorial, population, successes, draws, k));
        },
        [&](std::int64_t k) {
            const double kd = static_cast<double>(k);
            return (s - kd) * (d - kd) / ((kd + 1.0) * (n - s - d + kd + 1.0));
        });
}

}  // namespace

double logHypergeometricUpperTail(std::int64_t population, std::int64_t successes, std::int64_t draws, std::int64_t k) {
    const Range support = hypergeometricSupport(population, successes, draws);
    if (k <= support.low) return 0.0;
    if (k > support.high) return kNegInf;
    return std::min(0.0, logHypergeometricSum(population, successes, draws, k, support.high));
}

double logHypergeometricLowerTail(std::int64_t population, std::int64_t successes, std::int64_t draws, std::int64_t k) {
    const Range support = hypergeometricSupport(population, successes, draws);
    if (k >= support.high) return 0.0;
    if (k < support.low) return kNegInf;
    return std::min(0.0, logHypergeometricSum(population, successes, draws, support.low, k));
}

}  // namespace chance
