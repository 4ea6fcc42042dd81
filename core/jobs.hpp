// How many jobs a tool runs at once: the environment's CONCORD_JOBS, else
// one per core. One job is the plain sequential path.
#pragma once

#include <optional>
#include <string_view>

namespace core {

inline constexpr unsigned kMaxJobs = 1024;

// The jobs that `value` (CONCORD_JOBS's text; none when it is not set)
// asks for: a whole decimal number from 1 to kMaxJobs, or, when it is not
// set or empty, the number of cores (at least 1). Fails with a one-line
// message naming the variable otherwise, worded as concord-import's.
unsigned jobsFrom(std::optional<std::string_view> value);

// jobsFrom the environment's CONCORD_JOBS.
unsigned jobsFromEnvironment();

}  // namespace core
