// The places of one list along an axis of the map: how many of the list's
// top genes each row or column of the grid takes.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace map {

// Cells along an axis when no step is given: the step is the gridded length
// over this, rounded up.
inline constexpr std::int64_t kDefaultCellsPerAxis = 100;

// The multiples of the step up to min(max, length), then the length itself
// when it is not one of them; ascending, each above 0; none for an empty
// list. Without a step, the step is ceil(min(max, length) / 100).
std::vector<std::int64_t> gridPlaces(std::int64_t length, std::optional<std::int64_t> step, std::int64_t max);

}  // namespace map
