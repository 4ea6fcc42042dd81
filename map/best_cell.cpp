/*
 * Tracks the cells of one quadrant in order, keeping the first cell of greatest |SignedLog10P| and
 * the magnitudes that lie within log10 m of the greatest. result() then takes the
 * Benjamini-Yekutieli minimum over those magnitudes alone. Each cell must go through add() or
 * skip(), so that count_ has reached m when result() is called.
 */
#include "map/best_cell.hpp"

#include <algorithm>
#include <cmath>
#include <functional>

namespace map {

BestCellFinder::BestCellFinder(std::size_t cells) : logCells_(std::log10(static_cast<double>(cells))) {}

void BestCellFinder::add(double value) {
    const double magnitude = std::fabs(value);
    if (magnitude > top_) {
        top_ = magnitude;
        best_.index = count_;
        best_.signedLog10P = value;
    }
    ++count_;
    if (magnitude <= top_ - logCells_) return;
    near_.push_back(magnitude);
    // Pruning only when the kept list reaches pruneAt_ keeps the cost low. For example, if 500 of
    // 3000 values survive a prune, the next prune waits for max(1024, 1000) = 1024.
    if (near_.size() >= pruneAt_) {
        std::erase_if(near_, [&](double v) { return v <= top_ - logCells_; });
        pruneAt_ = std::max<std::size_t>(1024, 2 * near_.size());
    }
}

BestCell BestCellFinder::result() const {
    std::vector<double> near;
    for (const double v : near_) {
        if (v > top_ - logCells_) near.push_back(v);
    }
    std::sort(near.begin(), near.end(), std::greater<>());
    double harmonic = 0;
    // c(m) is summed from 1/m upward, adding the small terms first.
    for (std::size_t k = count_; k >= 1; --k) harmonic += 1.0 / static_cast<double>(k);
    double bestTerm = top_;  // k = 1
    for (std::size_t k = 1; k <= near.size(); ++k) {
        // In log10, m c(m) p_(k) / k is log10(2 m c(m)) minus (|S|_(k) + log10 k). The largest
        // such term therefore gives the smallest q.
        bestTerm = std::max(bestTerm, near[k - 1] + std::log10(static_cast<double>(k)));
    }
    // Each p doubled: two-sided (best_cell.hpp).
    const double adjusted = std::max(0.0, bestTerm - std::log10(2.0 * static_cast<double>(count_) * harmonic));
    BestCell best = best_;
    best.adjusted = adjusted == 0.0 ? 0.0 : std::copysign(adjusted, best.signedLog10P);
    return best;
}

}  // namespace map
