// Directory listing and small sequence utilities shared by both tools.
#pragma once

#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace core {

// Names of the directory's entries that do not begin with ".", in the order
// the system lists them. Throws Failure when the directory cannot be listed.
std::vector<std::string> getDirItems(const std::string& dir);
// Of those, the entries whose status (following symbolic links) can be read
// and is not a directory; entries whose status cannot be read are left out.
std::vector<std::string> getFiles(const std::string& dir);
// Of those, the entries that are directories (following symbolic links).
std::vector<std::string> getSubDirs(const std::string& dir);

// The elements for which `test` answers true, in input order; `test` runs
// once per element, in order.
template <class T, class Test>
std::vector<T> filterM(Test test, const std::vector<T>& items) {
    std::vector<T> kept;
    for (const T& item : items) {
        if (test(item)) kept.push_back(item);
    }
    return kept;
}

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

// The value at position floor(n*q) of the values sorted ascending (stable).
// Requires a non-empty sequence and 0 <= q < 1; throws Failure otherwise.
double leastDataValAtOrAboveQuantile(double q, std::vector<double> values);

}  // namespace core
