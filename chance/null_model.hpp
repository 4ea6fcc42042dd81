// The chance baseline of one pairing at one n: what the overlap counts would
// be if each side's top n per direction were a uniformly random n-subset of
// that side's ranked list in that direction (the direction sets as observed,
// the two sides independent).
//
// For ranked lists A (length a) and B (length b) sharing c distinct keys,
// the shared count X of random n-subsets is a hypergeometric mixture:
//   M ~ Hypergeometric(a, c, n)        side A's picks that are on B at all
//   X | M = m ~ Hypergeometric(b, m, n)
//   E[X] = n^2 c / (a b)
//   Var X = n (b-n)/(b-1) (E[M]/b - E[M^2]/b^2) + (n/b)^2 Var M
// The same-direction count UU + DD is the sum of two independent such counts.
#pragma once

#include <cstdint>

namespace chance {

// Two ranked lists: their lengths and the number of distinct keys on both.
// 0 <= c <= min(a, b) and 0 <= n <= min(a, b) wherever an n is given.
struct ListPair {
    std::int64_t a = 0, b = 0, c = 0;
};

struct Moments {
    double mean = 0, variance = 0;
};
Moments sharedCountMoments(const ListPair& lists, std::int64_t n);

// The values X can take: [low, high].
struct Range {
    std::int64_t low = 0, high = 0;
};
Range sharedCountSupport(const ListPair& lists, std::int64_t n);

// log P(X = x), natural logarithm, within about 1e-13 (so P to 12 digits,
// also for lists of 50,000 genes and more); -infinity outside the support.
double logSharedCountPmf(const ListPair& lists, std::int64_t n, std::int64_t x);

// The central 95% band of UU + DD: low is the least s with P(S <= s) >= 0.025,
// high the least s with P(S <= s) >= 0.975; where exact, ties (P(S <= s)
// exactly 1/40) decided exactly.
enum class BandMethod { exact, binomial, normal };
struct Band {
    std::int64_t low = 0, high = 0;
    BandMethod method = BandMethod::exact;
};
Band sameDirectionBand(const ListPair& up, const ListPair& down, std::int64_t n);

// ln P(UU + DD >= s), exact (terms below e^-40 of the largest are dropped).
double logUpperTail(const ListPair& up, const ListPair& down, std::int64_t n, std::int64_t s);

// The tails of K ~ Hypergeometric(population, successes, draws), natural
// logarithm, summed as the mixture above is (terms below e^-40 of the
// largest dropped): ln P(K >= k) and ln P(K <= k); 0 where the tail holds
// the whole support, -infinity where it misses it.
// 0 <= successes, draws <= population.
double logHypergeometricUpperTail(std::int64_t population, std::int64_t successes, std::int64_t draws, std::int64_t k);
double logHypergeometricLowerTail(std::int64_t population, std::int64_t successes, std::int64_t draws, std::int64_t k);
// ln k! for k = 0 .. upTo (the table the tails are computed from); valid
// until the next call with a larger upTo.
const long double* logFactorials(std::int64_t upTo);

}  // namespace chance
