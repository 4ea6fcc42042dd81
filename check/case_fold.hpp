// Names compared with their case ignored: ASCII letters folded to lower
// case, every other byte as it is (names are bytes, not decoded text).
#pragma once

#include <string>
#include <string_view>

namespace check {

inline bool isAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
inline bool isAsciiLetterOrDigit(char c) { return isAsciiLetter(c) || (c >= '0' && c <= '9'); }

inline char foldedCase(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// `text` with its ASCII letters in lower case, into `out` (reused by callers
// that fold one name per row).
inline void foldCase(std::string_view text, std::string& out) {
    out.assign(text);
    for (char& c : out) c = foldedCase(c);
}

inline std::string foldedCase(std::string_view text) {
    std::string out;
    foldCase(text, out);
    return out;
}

}  // namespace check
