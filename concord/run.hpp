// The concord run: command line, catalogue, pairings, report.
#pragma once

#include <string>
#include <vector>

#include "core/tool_main.hpp"

namespace concord {

void runConcord(const std::vector<std::string>& args, core::Streams streams);

}  // namespace concord
