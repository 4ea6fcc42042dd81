/*
 * Turns CONCORD_JOBS text into a job count, using the core count when it is unset or empty and
 * throwing Failure for anything else outside 1..kMaxJobs.
 */
#include "core/jobs.hpp"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <thread>

#include "core/failure.hpp"
#include "core/text_form.hpp"

namespace core {

unsigned jobsFrom(std::optional<std::string_view> value) {
    // hardware_concurrency may report 0, so max keeps at least one job.
    if (!value || value->empty()) return std::max(1u, std::thread::hardware_concurrency());
    unsigned jobs = 0;
    // Four characters cover 1024 and stop jobs from overflowing, so a padded "00001" is refused as
    // well.
    bool fits = value->size() <= 4;
    for (const char c : *value) {
        if (c < '0' || c > '9') fits = false;
        if (fits) jobs = jobs * 10 + static_cast<unsigned>(c - '0');
    }
    if (!fits || jobs < 1 || jobs > kMaxJobs) {
        throw Failure("CONCORD_JOBS must be a whole number from 1 to " + std::to_string(kMaxJobs) + ", not " +
                      quoted(*value));
    }
    return jobs;
}

unsigned jobsFromEnvironment() {
    const char* const value = std::getenv("CONCORD_JOBS");
    return jobsFrom(value ? std::optional<std::string_view>(value) : std::nullopt);
}

}  // namespace core
