// The directory tree top/experiment/normalization/first_vs_second, listed as
// the tools list it: what they skip, what stops them, and every test result
// file checked on the way.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>

#include "check/problems.hpp"
#include "core/catalogue.hpp"
#include "core/thread_pool.hpp"

namespace check {

class MappingCheck;

struct TreeCheck {
    core::Catalogue catalogue;  // the comparisons whose file names split into a sample pair
    std::map<core::Platform, std::set<core::Exp>> platforms;  // of the catalogue's experiments
    std::size_t files = 0;                                    // test result files read
};

// Walks the tree in name order (the tools' results do not depend on the
// order), reporting as it goes; test result ids are matched against
// `mapping` when it is given. The pool reads each normalization
// directory's files ahead of their checks.
TreeCheck checkTree(const std::string& top, MappingCheck* mapping, Report& report, std::uint64_t& bytesRead,
                    core::ThreadPool& pool);

}  // namespace check
