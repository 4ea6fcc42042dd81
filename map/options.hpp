// concord-map's own option tokens, among concord's: the grid's step and its
// end, and the summary form.
#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "concord/companion_options.hpp"

namespace map {

struct MapOptions {
    // Grid step; none: each list's own, about a hundredth of its gridded length.
    std::optional<std::int64_t> step;
    // The grid ends at this many genes of a list (and at the list's end).
    std::int64_t max = std::numeric_limits<std::int64_t>::max();
    bool summary = false;
};

// The grid's options, --step K and --max M, for a companion that takes them
// beside its own (concord-genes -cells, concord-report).
std::vector<concord::CompanionOption> gridOptions();

// Reads "--step K", "--max M" and "-summary" among the option tokens (all
// tokens but the last two); throws core::Failure on a missing or bad number
// and on the mistakes that concord::CompanionOptions refuses.
MapOptions parseMapOptions(const std::vector<std::string>& args);

// The same from a companion's options that include gridOptions().
MapOptions gridOf(const concord::CompanionOptions& options);

}  // namespace map
