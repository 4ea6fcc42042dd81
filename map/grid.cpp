/*
 * Lists the grid places of one axis: multiples of the step up to min(max, length), then the list's
 * full length.
 */
#include "map/grid.hpp"

#include <algorithm>

namespace map {

std::vector<std::int64_t> gridPlaces(std::int64_t length, std::optional<std::int64_t> step, std::int64_t max) {
    std::vector<std::int64_t> places;
    if (length <= 0) return places;
    const std::int64_t end = std::min(max, length);
    // With 250 genes and no step, k = ceil(250 / 100) = 3, giving the places 3, 6, ..., 249 and
    // then 250.
    const std::int64_t k = step ? *step : (end + kDefaultCellsPerAxis - 1) / kDefaultCellsPerAxis;
    for (std::int64_t i = k; i <= end; i += k) places.push_back(i);
    if (places.empty() || places.back() != length) places.push_back(length);
    return places;
}

}  // namespace map
