// The concord run: command line, catalogue, pairings, report.
#pragma once

#include <string>
#include <vector>

#include "concord/file_reuse.hpp"
#include "concord/options.hpp"
#include "core/tool_main.hpp"

namespace concord {

void runConcord(const std::vector<std::string>& args, core::Streams streams);
// The same for a parsed command line, with file reuse on or off.
void runConcordWith(const CommandLine& line, core::Streams streams, FileReuse reuse);

}  // namespace concord
