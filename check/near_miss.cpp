#include "check/near_miss.hpp"

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "check/case_fold.hpp"
#include "check/problems.hpp"

namespace check {
namespace {

// What users and their programs append to a file's name: a table's or a
// text's format, a spreadsheet's, a compressor's. Any other full stop is
// part of a name ("day.1" and "day.2" are two samples).
constexpr std::array<std::string_view, 15> kFileSuffixes = {
    "txt", "tsv", "csv", "tab", "dat", "text", "out", "gz", "bz2", "xz", "zip", "xls", "xlsx", "ods", "zst",
};

bool isFileSuffix(std::string_view tail) {
    return std::any_of(kFileSuffixes.begin(), kFileSuffixes.end(), [&](std::string_view suffix) {
        return suffix.size() == tail.size() && foldedCase(tail) == suffix;
    });
}

// A sample pair as its file was named: the first sample, the second without
// the file-name suffixes that a program saving it may have added (".txt",
// ".txt.gz"), and those suffixes.
struct Named {
    std::string_view first;
    std::string_view second;
    std::string_view suffix;
};

Named named(const core::SamplePair& pair) {
    Named n{pair.first, pair.second, {}};
    const std::string_view whole = pair.second;
    for (;;) {
        const std::size_t dot = n.second.rfind('.');
        if (dot == std::string_view::npos || dot == 0 || !isFileSuffix(n.second.substr(dot + 1))) break;
        n.second = n.second.substr(0, dot);
    }
    n.suffix = whole.substr(n.second.size());
    return n;
}

// The length of the UTF-8 sequence at `text[at]` that encodes one
// character above U+007F, or 0 when none does.
std::size_t utf8Sequence(std::string_view text, std::size_t at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    std::size_t length = 0;
    unsigned minimum = 0;
    if (lead >= 0xc2 && lead <= 0xdf) {
        length = 2, minimum = 0x80;
    } else if (lead >= 0xe0 && lead <= 0xef) {
        length = 3, minimum = 0x800;
    } else if (lead >= 0xf0 && lead <= 0xf4) {
        length = 4, minimum = 0x10000;
    } else {
        return 0;
    }
    if (at + length > text.size()) return 0;
    unsigned code = lead & (0x7f >> length);
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xc0) != 0x80) return 0;
        code = code << 6 | (byte(at + i) & 0x3f);
    }
    if (code < minimum || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff)) return 0;
    return length;
}

enum class Encoding { ascii, utf8, latin1 };

// How a name's bytes are encoded: plain ASCII, UTF-8 (every byte above 127
// in a well-formed sequence), or else taken as Latin-1, where each byte is
// one character.
Encoding encodingOf(std::string_view name) {
    bool wide = false;
    for (std::size_t i = 0; i < name.size();) {
        if (static_cast<unsigned char>(name[i]) < 0x80) {
            ++i;
            continue;
        }
        const std::size_t length = utf8Sequence(name, i);
        if (length == 0) return Encoding::latin1;
        wide = true;
        i += length;
    }
    return wide ? Encoding::utf8 : Encoding::ascii;
}

// The name in UTF-8: as it is, or its Latin-1 characters encoded.
std::string inUtf8(std::string_view name) {
    if (encodingOf(name) != Encoding::latin1) return std::string(name);
    std::string text;
    for (const char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80) {
            text += c;
        } else {
            text += static_cast<char>(0xc0 | byte >> 6);
            text += static_cast<char>(0x80 | (byte & 0x3f));
        }
    }
    return text;
}

// The name as near misses compare it: in UTF-8, its ASCII letters and the
// capitals of Latin-1 (U+00C0 to U+00DE but U+00D7) in lower case.
std::string comparable(std::string_view name) {
    std::string text = inUtf8(name);
    for (std::size_t i = 0; i < text.size(); ++i) {
        text[i] = foldedCase(text[i]);
        if (static_cast<unsigned char>(text[i]) == 0xc3 && i + 1 < text.size()) {
            const auto next = static_cast<unsigned char>(text[i + 1]);
            if (next >= 0x80 && next <= 0x9e && next != 0x97) text[i + 1] = static_cast<char>(next + 0x20);
            ++i;
        }
    }
    return text;
}

const char* encodingName(Encoding e) { return e == Encoding::utf8 ? "UTF-8" : "Latin-1"; }

// How two names that compare alike differ: "in case", "in encoding (UTF-8
// and Latin-1)" or both; empty when they are the same bytes.
std::vector<std::string> howNamesDiffer(const std::vector<std::pair<std::string_view, std::string_view>>& names) {
    bool inCase = false;
    std::optional<std::pair<Encoding, Encoding>> encodings;
    for (const auto& [a, b] : names) {
        if (a == b) continue;
        const Encoding ea = encodingOf(a), eb = encodingOf(b);
        const bool sameEncoding = ea == eb || ea == Encoding::ascii || eb == Encoding::ascii;
        if (!sameEncoding && !encodings) encodings = std::pair(ea, eb);
        if (inUtf8(a) != inUtf8(b)) inCase = true;
    }
    std::vector<std::string> how;
    if (encodings) {
        how.push_back(std::string("in encoding (") + encodingName(encodings->first) + " and " +
                      encodingName(encodings->second) + ")");
    }
    if (inCase) how.emplace_back("in case");
    return how;
}

std::string joined(const std::vector<std::string>& parts, const char* separator) {
    std::string text;
    for (const std::string& part : parts) text += (text.empty() ? "" : separator) + part;
    return text;
}

// How two sample pairs with the same near-miss key differ.
std::string pairDifference(const core::SamplePair& a, const core::SamplePair& b) {
    const Named na = named(a), nb = named(b);
    std::vector<std::string> how;
    if (na.suffix != nb.suffix) {
        how.push_back(na.suffix.empty() ? "by the suffix " + quotedCell(nb.suffix)
                      : nb.suffix.empty()
                          ? "by the suffix " + quotedCell(na.suffix)
                          : "by the suffixes " + quotedCell(na.suffix) + " and " + quotedCell(nb.suffix));
    }
    const bool sameOrder =
        comparable(na.first) == comparable(nb.first) && comparable(na.second) == comparable(nb.second);
    if (!sameOrder) how.emplace_back("in the order of the two samples");
    const std::pair<std::string_view, std::string_view> alignedB =
        sameOrder ? std::pair(nb.first, nb.second) : std::pair(nb.second, nb.first);
    for (std::string& part : howNamesDiffer({{na.first, alignedB.first}, {na.second, alignedB.second}}))
        how.push_back(std::move(part));
    return "sample pairs " + quotedCell(core::samplePairText(a)) + " and " + quotedCell(core::samplePairText(b)) +
           " differ " + joined(how, " and ");
}

}  // namespace

std::string nearMissKey(const core::SampleComparison& c, bool withMethod) {
    const Named n = named(c.scSamplePair);
    std::string first = comparable(n.first), second = comparable(n.second);
    if (second < first) std::swap(first, second);
    // No name holds a NUL byte: directory entries cannot.
    std::string key = withMethod ? comparable(c.scNormMethod.text()) : std::string();
    key += '\0';
    key += first;
    key += '\0';
    key += second;
    return key;
}

std::optional<std::string> nearMiss(const core::SampleComparison& a, const core::SampleComparison& b, bool withMethod) {
    if (nearMissKey(a, withMethod) != nearMissKey(b, withMethod)) return std::nullopt;
    const bool sameMethod = !withMethod || a.scNormMethod == b.scNormMethod;
    const bool samePair = a.scSamplePair == b.scSamplePair;
    if (sameMethod && samePair) return std::nullopt;
    std::vector<std::string> parts;
    if (!sameMethod) {
        parts.push_back("normalizations " + quotedCell(a.scNormMethod.text()) + " and " +
                        quotedCell(b.scNormMethod.text()) + " differ " +
                        joined(howNamesDiffer({{a.scNormMethod.text(), b.scNormMethod.text()}}), " and "));
    }
    if (!samePair) parts.push_back(pairDifference(a.scSamplePair, b.scSamplePair));
    return joined(parts, ", and ");
}

}  // namespace check
