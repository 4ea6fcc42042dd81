#include "map/significance.hpp"

#include <cmath>
#include <numbers>

#include "chance/null_model.hpp"

namespace map {

double expectedOverlap(const CellDraw& cell) {
    if (cell.population == 0) return 0.0;
    return static_cast<double>(cell.draws1) * static_cast<double>(cell.draws2) / static_cast<double>(cell.population);
}

double signedLog10P(const CellDraw& cell) {
    const bool enriched = static_cast<double>(cell.overlap) >= expectedOverlap(cell);
    const double logP =
        enriched ? chance::logHypergeometricUpperTail(cell.population, cell.draws1, cell.draws2, cell.overlap)
                 : chance::logHypergeometricLowerTail(cell.population, cell.draws1, cell.draws2, cell.overlap);
    const double log10P = logP / std::numbers::ln10;
    const double value = enriched ? -log10P : log10P;
    return value == 0.0 ? 0.0 : value;
}

double signedLog10PBound(const CellDraw& cell) {
    return -chance::logHypergeometricPmf(cell.population, cell.draws1, cell.draws2, cell.overlap) /
           std::numbers::ln10;
}

}  // namespace map
