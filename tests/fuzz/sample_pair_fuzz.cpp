// Fuzz target: the sample pair in a file name and the quoted text form. The
// quoted form must be printable ASCII that decodes back to the text; the
// split must be the leftmost "_vs_" with no second separator after it.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/catalogue.hpp"
#include "core/failure.hpp"
#include "core/text_form.hpp"
#include "fuzz_check.hpp"

namespace {

using fuzz::check;

// Escape names by code; longest names are tried first when decoding, so that
// "\SOH" is code 1 and not "\SO" followed by "H".
constexpr std::array<std::string_view, 33> kNames = {
    "NUL", "SOH", "STX", "ETX", "EOT", "ENQ", "ACK", "a",   "b",  "t",   "n",   "v",  "f",  "r",  "SO", "SI", "DLE",
    "DC1", "DC2", "DC3", "DC4", "NAK", "SYN", "ETB", "CAN", "EM", "SUB", "ESC", "FS", "GS", "RS", "US", "DEL"};

// Decodes a quoted text written independently of the encoder; no value when
// the text is not a well-formed quoted form.
std::optional<std::string> decodeQuoted(std::string_view q) {
    if (q.size() < 2 || q.front() != '"' || q.back() != '"') return std::nullopt;
    q = q.substr(1, q.size() - 2);
    std::string out;
    std::size_t i = 0;
    while (i < q.size()) {
        const char ch = q[i++];
        if (ch == '"') return std::nullopt;
        if (ch != '\\') {
            out += ch;
            continue;
        }
        if (i == q.size()) return std::nullopt;
        const char next = q[i];
        if (next == '"' || next == '\\') {
            out += next;
            ++i;
        } else if (next == '&') {
            ++i;
        } else if (next >= '0' && next <= '9') {
            unsigned code = 0;
            while (i < q.size() && q[i] >= '0' && q[i] <= '9' && code < 1000) code = code * 10 + (q[i++] - '0');
            if (code > 255) return std::nullopt;
            out += static_cast<char>(code);
        } else {
            std::optional<std::size_t> best;
            for (std::size_t code = 0; code < kNames.size(); ++code) {
                if (q.substr(i).starts_with(kNames[code]) && (!best || kNames[code].size() > kNames[*best].size())) {
                    best = code;
                }
            }
            if (!best) return std::nullopt;
            out += static_cast<char>(*best == 32 ? 127 : *best);
            i += kNames[*best].size();
        }
    }
    return out;
}

void checkQuoted(std::string_view text) {
    const std::string q = core::quoted(text);
    for (const char ch : q) check(ch >= 32 && ch <= 126, "the quoted form is printable ASCII", q);
    check(decodeQuoted(q) == std::string(text), "the quoted form decodes back", q);
    std::string appended = "prefix";
    core::appendQuoted(appended, text);
    check(appended == "prefix" + q, "appendQuoted appends the same text", appended);
}

void checkSamplePair(const std::string& name) {
    constexpr std::string_view separator = "_vs_";
    const std::size_t at = name.find(separator);
    const bool valid = at != std::string::npos && name.find(separator, at + separator.size()) == std::string::npos;
    try {
        const core::SamplePair pair = core::parseSamplePair(name);
        check(valid, "only a name with one separator is a pair", name);
        check(pair.first == name.substr(0, at) && pair.second == name.substr(at + separator.size()),
              "the pair splits at the leftmost separator", name);
        check(core::samplePairText(pair) == name, "the pair text is the file name", name);
    } catch (const core::Failure& failure) {
        check(!valid, "a name with one separator is a pair", name);
        check(std::string_view(failure.what()) == "Sample pairs not recognized in sample pair string",
              "the sample pair failure", failure.what());
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string name(fuzz::bytes(data, size));
    checkQuoted(name);
    checkSamplePair(name);
    return 0;
}
