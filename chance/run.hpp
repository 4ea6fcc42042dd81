// The concord-chance run: concord's command line and pairings, the
// companion's table. Options of its own (-summary, -summary_2L LIST) are
// option tokens that concord ignores.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "chance/table.hpp"
#include "core/tool_main.hpp"

namespace chance {

struct ChanceOptions {
    Form form = Form::full;
    std::vector<std::int64_t> summaryNs;  // genes per direction, ascending, distinct
};

// Fails when -summary_2L has no list after it or a size that is not an even
// whole number above 0, and on the mistakes that concord::CompanionOptions
// refuses.
ChanceOptions parseChanceOptions(const std::vector<std::string>& args);

void runChance(const std::vector<std::string>& args, core::Streams streams);

}  // namespace chance
