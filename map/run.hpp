// concord-map's run: concord's command line and pipeline, then per pairing
// its map (or its summary) on standard output and concord's progress line on
// standard error.
#pragma once

#include <string>
#include <vector>

#include "core/tool_main.hpp"

namespace map {

void runMap(const std::vector<std::string>& args, core::Streams streams);

}  // namespace map
