// Writing the page whole or not at all: to a temporary file beside the
// target, with the mode a new file gets under the umask, renamed into place.
// A failure, or an interrupt or termination signal while it is written, leaves
// nothing behind.
#pragma once

#include <string>
#include <string_view>

namespace report {

// Fails with "\"PATH\": reason", PATH the target's.
void writeWhole(const std::string& path, std::string_view text);

}  // namespace report
