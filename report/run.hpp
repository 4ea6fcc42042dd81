// The run of concord-report: the study (report/study.hpp) from concord's
// command line among the report's options, then the page written whole.
#pragma once

#include <string>
#include <vector>

#include "core/tool_main.hpp"

namespace report {

void runReport(const std::vector<std::string>& args, core::Streams streams);

}  // namespace report
