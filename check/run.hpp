// The concord-check run: DIR [MAPFILE] checked as the tools would read them.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "check/problems.hpp"
#include "core/thread_pool.hpp"
#include "core/tool_main.hpp"

namespace check {

struct Summary {
    std::size_t files = 0;    // test result files read
    std::uint64_t bytes = 0;  // bytes read, the mapping file's included
};

// Checks the tree and the mapping file, reporting every problem to `report`;
// the pool's workers read test result files ahead (at one job, as without).
Summary checkAll(const std::string& top, const std::optional<std::string>& mapPath, Report& report,
                 core::ThreadPool& pool);
// The same at one job.
Summary checkAll(const std::string& top, const std::optional<std::string>& mapPath, Report& report);

// The tool: problems and then the summary line on standard output; fails
// (exit status 1) after the summary when any problem is an error.
void runCheck(const std::vector<std::string>& args, core::Streams streams);

}  // namespace check
