// The summary of a quadrant: its cell of greatest |SignedLog10P| and that
// value adjusted for the number of cells tested.
//
// The adjustment is Benjamini-Yekutieli's over the quadrant's m cells, with
// p = min(1, 2 10^-|SignedLog10P|) the two-sided p of each cell: the adjusted
// p of the smallest is
//   q = min(1, min over k = 1..m of m c(m) p_(k) / k),   c(m) = 1 + 1/2 + ... + 1/m,
// p_(k) the k-th smallest. It holds under any dependence between the cells
// (neighbouring cells share most of their keys). A cell's SignedLog10P is
// the tail its overlap points to, chosen after seeing the overlap: taken
// as a p it is too small by up to half, and the procedure's promise holds
// for valid p-values only, hence the doubling. SignedLog10P_BY is -log10 q
// with the best cell's sign. Only the k with |S|_(k) > |S|_(1) - log10 m can
// lower q below the k = 1 term, so only those values are kept as the cells
// go by, and sorted at the end.
#pragma once

#include <cstddef>
#include <vector>

namespace map {

struct BestCell {
    std::size_t index = 0;    // of the first cell of greatest |value|, in the order given
    double signedLog10P = 0;  // its value
    double adjusted = 0;      // SignedLog10P_BY; never -0.0
};

class BestCellFinder {
public:
    // For a quadrant of `cells` cells, at least one.
    explicit BestCellFinder(std::size_t cells);
    // The next cell's SignedLog10P.
    void add(double value);
    // The next cell, whose |SignedLog10P| is known to be below the greatest
    // |SignedLog10P| of the quadrant less log10 m: it is neither the best
    // cell nor one that can set q.
    void skip() { ++count_; }
    // The index of the best cell so far.
    std::size_t bestIndex() const { return best_.index; }
    // After every cell.
    BestCell result() const;

private:
    double logCells_;
    std::size_t count_ = 0;
    BestCell best_;
    double top_ = -1.0;         // |best_.signedLog10P|
    std::vector<double> near_;  // |value| of the cells that may set q (and some that no longer can)
    std::size_t pruneAt_ = 1024;
};

}  // namespace map
