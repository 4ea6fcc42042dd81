// The tabulate run: command line, mapping and catalogue, then the table
// group by group.
#pragma once

#include <string>
#include <vector>

#include "core/tool_main.hpp"

namespace tabulate {

void runTabulate(const std::vector<std::string>& args, core::Streams streams);

}  // namespace tabulate
