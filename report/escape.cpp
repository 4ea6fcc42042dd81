/*
 * Writes text into the page as valid UTF-8, either as it is, HTML-escaped or as a JSON string, and
 * quotes command tokens for a POSIX shell. sequenceLength checks one multi-byte sequence against
 * the well-formed byte ranges. forEachCharacter walks a text with it, sending ASCII bytes to one
 * callback, and valid sequences and each ill-formed maximal subpart (as kReplacement) to the
 * other. The three append functions differ only in those callbacks and in their all-ASCII
 * shortcuts.
 */
#include "report/escape.hpp"

#include <algorithm>
#include <cstdint>

namespace report {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// The length of the well-formed sequence at the start of `s`, or 0 when it is
// ill-formed; `subpart` is then the length of its maximal subpart (at least 1).
std::size_t sequenceLength(std::string_view s, std::size_t& subpart) {
    const auto byte = [&](std::size_t k) { return static_cast<std::uint8_t>(s[k]); };
    const std::uint8_t lead = byte(0);
    std::size_t length = 0;
    std::uint8_t low = 0x80, high = 0xBF;  // the range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;  // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;  // nothing above U+10FFFF
    } else {
        subpart = 1;
        return 0;
    }
    for (std::size_t k = 1; k < length; ++k) {
        // Only the second byte has a narrowed range, and the bounds check comes first so no byte
        // past the end is read. E2 82 at the end of a text: length 3, byte 1 fits, byte 2 is
        // missing, so subpart 2 and one replacement for both bytes. E0 80 fails at byte 1 (below
        // 0xA0), giving subpart 1, and the 80 then fails again as a lead.
        const bool fits = k < s.size() && byte(k) >= (k == 1 ? low : 0x80) && byte(k) <= (k == 1 ? high : 0xBF);
        if (!fits) {
            subpart = k;
            return 0;
        }
    }
    return length;
}

// Calls `ascii(ch)` for each ASCII byte and `other(sequence)` for each
// well-formed multi-byte sequence or replacement character.
template <class Ascii, class Other>
void forEachCharacter(std::string_view text, Ascii ascii, Other other) {
    for (std::size_t at = 0; at < text.size();) {
        const char ch = text[at];
        if (static_cast<std::uint8_t>(ch) < 0x80) {
            ascii(ch);
            ++at;
            continue;
        }
        std::size_t subpart = 0;
        const std::size_t length = sequenceLength(text.substr(at), subpart);
        other(length > 0 ? text.substr(at, length) : kReplacement);
        // subpart is at least 1, so the walk always moves on.
        at += length > 0 ? length : subpart;
    }
}

}  // namespace

void appendValidUtf8(std::string& out, std::string_view text) {
    // All-ASCII text is already valid and is appended whole.
    if (std::all_of(text.begin(), text.end(), [](char ch) { return static_cast<std::uint8_t>(ch) < 0x80; })) {
        out += text;
        return;
    }
    forEachCharacter(text, [&](char ch) { out += ch; }, [&](std::string_view sequence) { out += sequence; });
}

void appendHtml(std::string& out, std::string_view text) {
    forEachCharacter(
        text,
        [&](char ch) {
            switch (ch) {
                case '&': out += "&amp;"; break;
                case '<': out += "&lt;"; break;
                case '>': out += "&gt;"; break;
                case '"': out += "&#34;"; break;
                case '\'': out += "&#39;"; break;
                default: out += ch;
            }
        },
        [&](std::string_view sequence) { out += sequence; });
}

void appendJsonString(std::string& out, std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    const auto unicodeEscape = [&](unsigned code) {
        out += "\\u";
        for (int shift = 12; shift >= 0; shift -= 4) out += kHex[(code >> shift) & 0xF];
    };
    out += '"';
    // Most names need no escape at all.
    const auto plain = [](char ch) {
        const auto code = static_cast<std::uint8_t>(ch);
        return code >= 0x20 && code < 0x80 && ch != '"' && ch != '\\' && ch != '<' && ch != '>' && ch != '&';
    };
    // A text with nothing to escape goes out as it is; any non-ASCII byte falls to the walk so
    // that it is validated.
    if (std::all_of(text.begin(), text.end(), plain)) {
        out += text;
        out += '"';
        return;
    }
    forEachCharacter(
        text,
        [&](char ch) {
            switch (ch) {
                case '"': out += "\\\""; break;
                case '\\': out += "\\\\"; break;
                case '\n': out += "\\n"; break;
                case '\r': out += "\\r"; break;
                case '\t': out += "\\t"; break;
                case '\b': out += "\\b"; break;
                case '\f': out += "\\f"; break;
                case '<': case '>': case '&': unicodeEscape(static_cast<unsigned char>(ch)); break;
                default:
                    if (static_cast<unsigned char>(ch) < 0x20) {
                        unicodeEscape(static_cast<unsigned char>(ch));
                    } else {
                        out += ch;
                    }
            }
        },
        [&](std::string_view sequence) {
            if (sequence == "\xE2\x80\xA8" || sequence == "\xE2\x80\xA9") {
                // Both sequences share their first two bytes, so the third tells them apart.
                unicodeEscape(sequence[2] == '\xA8' ? 0x2028 : 0x2029);
            } else {
                out += sequence;
            }
        });
    out += '"';
}

std::string shellQuoted(std::string_view token) {
    // An empty token would vanish from a shell command, so it becomes an empty quoted string.
    if (token.empty()) return "''";
    const bool plain = token.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"
                                               "_@%+=:,./-") == std::string_view::npos;
    if (plain) return std::string(token);
    std::string quoted = "'";
    for (const char ch : token) {
        if (ch == '\'') {
            // Inside single quotes nothing escapes a quote, so each one closes the quoting, adds a
            // double-quoted quote and reopens: it's becomes 'it'"'"'s'.
            quoted += "'\"'\"'";
        } else {
            quoted += ch;
        }
    }
    return quoted + "'";
}

}  // namespace report
