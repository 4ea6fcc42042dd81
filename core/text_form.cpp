#include "core/text_form.hpp"

#include <array>
#include <cctype>

namespace core {
namespace {

// Names of the control characters that have no single-letter escape.
constexpr std::array<std::string_view, 32> kControlNames = {
    "NUL", "SOH", "STX", "ETX", "EOT", "ENQ", "ACK", "a",   "b",   "t",  "n",   "v",   "f",  "r",  "SO", "SI",
    "DLE", "DC1", "DC2", "DC3", "DC4", "NAK", "SYN", "ETB", "CAN", "EM", "SUB", "ESC", "FS", "GS", "RS", "US"};

}  // namespace

void appendQuoted(std::string& out, std::string_view text) {
    out += '"';
    // What the previous escape was, so that a following character that would
    // change its meaning gets the empty escape "\&" in between.
    enum class Pending { none, decimal, shiftOut } pending = Pending::none;
    for (const char ch : text) {
        const auto code = static_cast<unsigned char>(ch);
        if ((pending == Pending::decimal && code >= '0' && code <= '9') ||
            (pending == Pending::shiftOut && code == 'H')) {
            out += "\\&";
        }
        pending = Pending::none;
        if (code == '"' || code == '\\') {
            out += '\\';
            out += ch;
        } else if (code >= 32 && code <= 126) {
            out += ch;
        } else if (code < 32) {
            out += '\\';
            out += kControlNames[code];
            if (code == 14) pending = Pending::shiftOut;
        } else if (code == 127) {
            out += "\\DEL";
        } else {
            out += '\\';
            out += std::to_string(code);
            pending = Pending::decimal;
        }
    }
    out += '"';
}

std::string quoted(std::string_view text) {
    std::string out;
    appendQuoted(out, text);
    return out;
}

}  // namespace core
