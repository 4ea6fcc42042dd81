#include "check/near_miss.hpp"

#include <algorithm>
#include <string_view>
#include <utility>
#include <vector>

#include "check/case_fold.hpp"
#include "check/problems.hpp"

namespace check {
namespace {

// A sample pair as its file was named: the first sample, the second without
// the file-name suffix that a program saving it may have added (".txt":
// a full stop and one to four letters or digits), and that suffix.
struct Named {
    std::string_view first;
    std::string_view second;
    std::string_view suffix;
};

Named named(const core::SamplePair& pair) {
    Named n{pair.first, pair.second, {}};
    const std::size_t dot = n.second.rfind('.');
    if (dot != std::string_view::npos && dot != 0) {
        const std::string_view tail = n.second.substr(dot + 1);
        if (!tail.empty() && tail.size() <= 4 && std::all_of(tail.begin(), tail.end(), isAsciiLetterOrDigit)) {
            n.suffix = n.second.substr(dot);
            n.second = n.second.substr(0, dot);
        }
    }
    return n;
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
        foldedCase(na.first) == foldedCase(nb.first) && foldedCase(na.second) == foldedCase(nb.second);
    if (!sameOrder) how.emplace_back("in the order of the two samples");
    const std::pair<std::string_view, std::string_view> alignedB =
        sameOrder ? std::pair(nb.first, nb.second) : std::pair(nb.second, nb.first);
    if (std::pair(na.first, na.second) != alignedB) how.emplace_back("in case");
    return "sample pairs " + quotedCell(core::samplePairText(a)) + " and " + quotedCell(core::samplePairText(b)) +
           " differ " + joined(how, " and ");
}

}  // namespace

std::string nearMissKey(const core::SampleComparison& c, bool withMethod) {
    const Named n = named(c.scSamplePair);
    std::string first = foldedCase(n.first), second = foldedCase(n.second);
    if (second < first) std::swap(first, second);
    // No name holds a NUL byte: directory entries cannot.
    std::string key = withMethod ? foldedCase(c.scNormMethod.text()) : std::string();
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
                        quotedCell(b.scNormMethod.text()) + " differ in case");
    }
    if (!samePair) parts.push_back(pairDifference(a.scSamplePair, b.scSamplePair));
    return joined(parts, ", and ");
}

}  // namespace check
