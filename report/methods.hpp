// What the page says of its method, so that it can go into a paper's
// supplement: the mode, the statistics and the caveats of the null model as
// the manual pages of concord-chance and concord-map state them.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace report {

struct Mode {
    std::string_view option;    // as "-compare_sites"
    std::string_view name;      // as "sites"
    std::string_view compares;  // what its pairings compare
    bool dependent;             // both sides from the same samples
};

// The mode named by the first of `command`'s tokens that names one; empty
// (all fields) when none does.
Mode modeOf(const std::vector<std::string>& command);

extern const std::array<std::string_view, 4> kStatistics;
extern const std::array<std::string_view, 4> kCaveats;
extern const std::string_view kDependentNote;

}  // namespace report
