// How texts from the tree and the command line reach the page: as valid UTF-8
// (bytes that are not become U+FFFD), and then either HTML-escaped into the
// markup or as JSON that stays data inside a <script> element. No name can
// end an element, open a tag or start a script.
#pragma once

#include <string>
#include <string_view>

namespace report {

// Appends `text` with each ill-formed UTF-8 sequence (its maximal subpart, as
// Unicode recommends) replaced by U+FFFD.
void appendValidUtf8(std::string& out, std::string_view text);

// Appends `text` (made valid UTF-8) with & < > " ' as character references.
void appendHtml(std::string& out, std::string_view text);

// Appends `text` (made valid UTF-8) as a JSON string in double quotes that
// holds no "<", ">" or "&" (so no "</script>" or "<!--") and no U+2028 or
// U+2029, which JavaScript once took for line ends: each as a \u escape.
void appendJsonString(std::string& out, std::string_view text);

// The token as a POSIX shell reads it back: as it is when it holds only
// letters, digits and @%+=:,./-_, else in single quotes ('' when empty).
std::string shellQuoted(std::string_view token);

}  // namespace report
