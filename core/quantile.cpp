#include "core/quantile.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/failure.hpp"

namespace core {
namespace {

// A lambda rather than a function, so that the sorts inline it.
constexpr auto before = [](double a, double b) { return a < b; };

}  // namespace

namespace detail {

double kthBySelection(std::vector<double>& values, std::size_t k) {
    std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(k), values.end(), before);
    return values[k];
}

double kthByStableSort(std::vector<double>& values, std::size_t k) {
    std::stable_sort(values.begin(), values.end(), before);
    return values[k];
}

}  // namespace detail

double leastDataValAtOrAboveQuantile(double q, std::vector<double> values) {
    if (values.empty() || !(q >= 0.0 && q < 1.0)) {
        throw Failure("quantile " + std::to_string(q) + " of " + std::to_string(values.size()) +
                      " values is undefined");
    }
    const std::size_t k =
        std::min(static_cast<std::size_t>(std::floor(static_cast<double>(values.size()) * q)), values.size() - 1);
    // Without values that are not a number the k-th smallest value is the
    // same however the values are sorted, so a selection in linear time will
    // do. Otherwise a value only sorts before another when it is numerically
    // smaller, and values that are not a number stay where the merge leaves them.
    const bool allNumbers = std::none_of(values.begin(), values.end(), [](double v) { return std::isnan(v); });
    return allNumbers ? detail::kthBySelection(values, k) : detail::kthByStableSort(values, k);
}

}  // namespace core
