// The quoted form of a text, as identifiers and cells appear in progress lines
// and messages: printable ASCII as is, everything else escaped.
#pragma once

#include <string>
#include <string_view>

namespace core {

// Appends `text` in double quotes with escapes to `out`.
void appendQuoted(std::string& out, std::string_view text);

std::string quoted(std::string_view text);

}  // namespace core
