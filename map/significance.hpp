// The significance of one cell's overlap: X ~ Hypergeometric(N, i, j), the
// overlap of i and j keys drawn at random from the N keys both sides rank.
//   Expected     = i j / N
//   SignedLog10P = -log10 P(X >= Overlap)   where Overlap >= Expected (enrichment, >= 0)
//                  +log10 P(X <= Overlap)   where Overlap <  Expected (depletion, <= 0)
// The tails are summed in log space (chance::logHypergeometricUpperTail and
// LowerTail), so that values far below the least double stay exact.
#pragma once

#include <cstdint>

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

// A bound that |SignedLog10P| never exceeds, at a fraction of its cost:
// -log10 P(X = Overlap), the tail's own first term (infinity where the
// overlap cannot occur).
double signedLog10PBound(const CellDraw& cell);

}  // namespace map
