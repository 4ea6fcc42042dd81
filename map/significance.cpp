/*
 * Scores one cell's overlap with the signed hypergeometric tail from chance's log-space functions.
 * It also gives a cheaper bound from the single point probability. The bound object copies the ln
 * k! table once per population, so bounding each cell of a pairing costs three table differences.
 */
#include "map/significance.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "chance/null_model.hpp"

namespace map {

double expectedOverlap(const CellDraw& cell) {
    if (cell.population == 0) return 0.0;
    return static_cast<double>(cell.draws1) * static_cast<double>(cell.draws2) / static_cast<double>(cell.population);
}

double signedLog10P(const CellDraw& cell) {
    // An overlap equal to its expectation counts as enrichment and uses the upper tail. For
    // example, N = 100 and i = j = 10 give Expected 1, so an overlap of 1 is scored by P(X >= 1).
    const bool enriched = static_cast<double>(cell.overlap) >= expectedOverlap(cell);
    const double logP =
        enriched ? chance::logHypergeometricUpperTail(cell.population, cell.draws1, cell.draws2, cell.overlap)
                 : chance::logHypergeometricLowerTail(cell.population, cell.draws1, cell.draws2, cell.overlap);
    const double log10P = logP / std::numbers::ln10;
    const double value = enriched ? -log10P : log10P;
    // -0.0 compares equal to 0.0, so this test turns a negative zero into +0.0.
    return value == 0.0 ? 0.0 : value;
}

SignedLog10PBounds::SignedLog10PBounds(std::int64_t population) : population_(population) {
    const long double* table = chance::logFactorials(population);
    logFactorial_.assign(table, table + population + 1);
}

double SignedLog10PBounds::operator()(std::int64_t draws1, std::int64_t draws2, std::int64_t overlap) const {
    const std::int64_t n = population_;
    // Overlaps outside max(0, j - (N - i)) .. min(i, j) cannot occur, and their logChoose
    // arguments would fall outside 0 .. N. Infinity means such a cell is never skipped for a low
    // bound.
    if (overlap < std::max<std::int64_t>(0, draws2 - (n - draws1)) || overlap > std::min(draws1, draws2)) {
        return std::numeric_limits<double>::infinity();
    }
    const auto logChoose = [&](std::int64_t a, std::int64_t b) {
        return logFactorial_[static_cast<std::size_t>(a)] - logFactorial_[static_cast<std::size_t>(b)] -
               logFactorial_[static_cast<std::size_t>(a - b)];
    };
    const double logP = logChoose(draws1, overlap) + logChoose(n - draws1, draws2 - overlap) - logChoose(n, draws2);
    return -logP / std::numbers::ln10;
}

}  // namespace map
