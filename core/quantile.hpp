// The data value at a quantile: the threshold of the intensity filter.
#pragma once

#include <cstddef>
#include <vector>

namespace core {

// The value at position floor(n*q) of the values sorted ascending (stable).
// Requires a non-empty sequence and 0 <= q < 1; throws Failure otherwise.
double leastDataValAtOrAboveQuantile(double q, std::vector<double> values);

namespace detail {

// The two ways to the value at position k (< size) of the values sorted
// ascending, reordering them: a selection in linear time, taken when every
// value is a number, and a stable sort.
double kthBySelection(std::vector<double>& values, std::size_t k);
double kthByStableSort(std::vector<double>& values, std::size_t k);

}  // namespace detail
}  // namespace core
