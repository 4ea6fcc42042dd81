// The significance of one cell's overlap: X ~ Hypergeometric(N, i, j), the
// overlap of i and j keys drawn at random from the N keys both sides rank.
//   Expected     = i j / N
//   SignedLog10P = -log10 P(X >= Overlap)   where Overlap >= Expected (enrichment, >= 0)
//                  +log10 P(X <= Overlap)   where Overlap <  Expected (depletion, <= 0)
// The tails are summed in log space (chance::logHypergeometricUpperTail and
// LowerTail), so that values far below the least double stay exact.
#pragma once

#include <cstdint>
#include <vector>

namespace map {

struct CellDraw {
    std::int64_t population;  // N; 0 <= draws1, draws2 <= N
    std::int64_t draws1, draws2;
    std::int64_t overlap;
};

// i j / N; 0 when N is 0.
double expectedOverlap(const CellDraw& cell);

// SignedLog10P, never -0.0.
double signedLog10P(const CellDraw& cell);

// Bounds that |SignedLog10P| never exceeds, at a fraction of its cost, for
// the cells of one population N: -log10 P(X = Overlap), the tail's own
// first term (infinity where the overlap cannot occur). Summed in double from
// the tails' table of ln k!: off by about 1e-11 at most, which a caller
// comparing bounds must allow for.
class SignedLog10PBounds {
public:
    explicit SignedLog10PBounds(std::int64_t population);
    double operator()(std::int64_t draws1, std::int64_t draws2, std::int64_t overlap) const;

private:
    std::int64_t population_;
    std::vector<double> logFactorial_;  // ln k!, k = 0 .. N
};

}  // namespace map
