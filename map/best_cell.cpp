#include "map/best_cell.hpp"

#include <algorithm>
#include <cmath>
#include <functional>

namespace map {

BestCell bestCell(const std::vector<double>& values) {
    BestCell best;
    double top = -1.0;
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (std::fabs(values[i]) > top) {
            top = std::fabs(values[i]);
            best.index = i;
        }
    }
    best.signedLog10P = values[best.index];
    const double m = static_cast<double>(values.size());
    std::vector<double> near;  // the |S| that can set q, largest first
    for (const double v : values) {
        if (std::fabs(v) > top - std::log10(m)) near.push_back(std::fabs(v));
    }
    std::sort(near.begin(), near.end(), std::greater<>());
    double harmonic = 0;
    for (std::size_t k = values.size(); k >= 1; --k) harmonic += 1.0 / static_cast<double>(k);
    double bestTerm = top;  // k = 1
    for (std::size_t k = 1; k <= near.size(); ++k) {
        bestTerm = std::max(bestTerm, near[k - 1] + std::log10(static_cast<double>(k)));
    }
    const double adjusted = std::max(0.0, bestTerm - std::log10(m * harmonic));
    best.adjusted = adjusted == 0.0 ? 0.0 : std::copysign(adjusted, best.signedLog10P);
    return best;
}

}  // namespace map
