// Every unordered pair of a sequence's elements, in order of occurrence: how
// comparisons and measures are paired.
#pragma once

#include <iterator>
#include <utility>
#include <vector>

namespace core {

// Calls visit(x_i, x_j) for every i < j, ordered by i, then j, without
// materialising the quadratic list of pairs.
template <class Range, class Visit>
void forEachOccurrenceOrderPair(const Range& items, Visit visit) {
    for (auto i = std::begin(items); i != std::end(items); ++i) {
        for (auto j = std::next(i); j != std::end(items); ++j) visit(*i, *j);
    }
}

// Every pair (x_i, x_j) with i < j, ordered by i, then j.
template <class T>
std::vector<std::pair<T, T>> occurrenceOrderPairs(const std::vector<T>& items) {
    std::vector<std::pair<T, T>> pairs;
    forEachOccurrenceOrderPair(items, [&](const T& a, const T& b) { pairs.emplace_back(a, b); });
    return pairs;
}

}  // namespace core
