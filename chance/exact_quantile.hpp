// The band's quantiles decided in exact integers, where the sums in doubles
// come too near a quantile to say on which side of it they lie (an exact tie,
// P(UU + DD <= s) = 1/40, sums in doubles to 0.02499...).
#pragma once

#include <cstdint>

#include "chance/null_model.hpp"

namespace chance {

// A probability num / den, 0 < num < den.
struct Fraction {
    std::int64_t num = 0, den = 1;
};

// The least s in [from, to] with P(UU + DD <= s) >= q, or `to` when none is.
// Every probability of the null model is a ratio of integers: P(X = x) is
// sum_m C(c, m) C(a - c, n - m) C(m, x) C(b - m, n - x) over C(a, n) C(b, n).
// Slow where the lists are long (integers of thousands of digits), and so
// for the rare sums the doubles cannot decide.
std::int64_t exactQuantile(const ListPair& up, const ListPair& down, std::int64_t n, Fraction q, std::int64_t from,
                           std::int64_t to);

}  // namespace chance
