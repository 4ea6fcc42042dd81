// The summary of a quadrant: its cell of greatest |SignedLog10P| and that
// value adjusted for the number of cells tested.
//
// The adjustment is Benjamini-Yekutieli's over the quadrant's m cells, with
// p = 10^-|SignedLog10P| the tail probability of each cell: the adjusted p
// of the smallest is
//   q = min(1, min over k = 1..m of m c(m) p_(k) / k),   c(m) = 1 + 1/2 + ... + 1/m,
// p_(k) the k-th smallest. It holds under any dependence between the cells
// (neighbouring cells share most of their keys). SignedLog10P_BY is
// -log10 q with the best cell's sign. Only the k with
// |S|_(k) > |S|_(1) - log10 m can lower q below the k = 1 term, so only
// those are sorted.
#pragma once

#include <cstddef>
#include <vector>

namespace map {

struct BestCell {
    std::size_t index = 0;     // of the first cell of greatest |value|
    double signedLog10P = 0;   // its value
    double adjusted = 0;       // SignedLog10P_BY
};

// `values`: the SignedLog10P of every cell, at least one.
BestCell bestCell(const std::vector<double>& values);

}  // namespace map
