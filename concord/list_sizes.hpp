// Gene list sizes that the companions take on their command line, as 2L:
// the genes selected in both directions together, concord's 2L column.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "concord/companion_options.hpp"

namespace concord {

// The option `name` with a list of sizes after it, as in "-2L 20,50,100".
CompanionOption sizes2LOption(const std::string& name);

// The comma-separated sizes of `list`, given after the option `name`. Fails
// when a size is not an even whole number above 0.
std::vector<std::int64_t> sizes2L(const std::string& list, const std::string& name);

// The genes per direction, 2L / 2, of each size: ascending and distinct.
std::vector<std::int64_t> perDirection(const std::vector<std::int64_t>& sizes2L);

}  // namespace concord
