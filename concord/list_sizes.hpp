// Gene list sizes that the companions take on their command line, as 2L:
// the genes selected in both directions together, concord's 2L column.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace concord {

// The comma-separated sizes in the token after `name` among the option
// tokens; none when `name` is not among them. Fails when `name` is the last
// option token or a size is not an even whole number above 0.
std::optional<std::vector<std::int64_t>> sizes2LAfter(const std::vector<std::string>& options,
                                                      const std::string& name);

// The genes per direction, 2L / 2, of each size: ascending and distinct.
std::vector<std::int64_t> perDirection(const std::vector<std::int64_t>& sizes2L);

}  // namespace concord
