/*
 * Builds the catalogue from a three-level tree: top-level subdirectories are experiments, theirs
 * are normalization methods, and each file is one sample comparison whose name gives the sample
 * pair. The set orders comparisons by experiment, method, pair and then path. The two groupings
 * split the set by platform or by experiment and method, and each group keeps that order.
 */
#include "core/catalogue.hpp"

#include <vector>

#include "core/dirs.hpp"
#include "core/failure.hpp"

namespace core {
namespace {

constexpr std::string_view kSeparator = "_vs_";

template <class Key, class KeyOf>
std::map<Key, Catalogue> groupBy(const Catalogue& catalogue, KeyOf keyOf) {
    std::map<Key, Catalogue> groups;
    // operator[] creates an empty group the first time a key is seen.
    for (const SampleComparison& comparison : catalogue) groups[keyOf(comparison)].insert(comparison);
    return groups;
}

}  // namespace

SamplePair parseSamplePair(const std::string& fileName) {
    std::vector<std::string> parts;
    // An empty name yields no parts and so fails the size check.
    if (!fileName.empty()) {
        std::size_t start = 0;
        for (;;) {
            const std::size_t at = fileName.find(kSeparator, start);
            if (at == std::string::npos) {
                parts.push_back(fileName.substr(start));
                break;
            }
            parts.push_back(fileName.substr(start, at - start));
            start = at + kSeparator.size();
            // A trailing separator gives an empty second part: "a_vs_" splits into "a" and "".
            if (start == fileName.size()) {
                parts.emplace_back();
                break;
            }
        }
    }
    // "ab" (one part) and "a_vs_b_vs_c" (three parts) fail, while "a_vs_b" gives a and b, and
    // "_vs_b" gives "" and b.
    if (parts.size() != 2) throw Failure("Sample pairs not recognized in sample pair string");
    return SamplePair{std::move(parts[0]), std::move(parts[1])};
}

// Gives back the file name parseSamplePair split, when neither part contains "_vs_".
std::string samplePairText(const SamplePair& pair) { return pair.first + std::string(kSeparator) + pair.second; }

Catalogue loadSampleComparisons(const std::string& topDir) {
    Catalogue catalogue;
    for (const std::string& exp : getSubDirs(topDir)) {
        const std::string expDir = topDir + "/" + exp;
        for (const std::string& method : getSubDirs(expDir)) {
            const std::string methodDir = expDir + "/" + method;
            for (const std::string& file : getFiles(methodDir)) {
                // One file name that does not parse makes the whole load throw.
                catalogue.insert(
                    SampleComparison{Exp(exp), NormMethod(method), parseSamplePair(file), methodDir + "/" + file});
            }
        }
    }
    return catalogue;
}

std::map<Platform, Catalogue> sampleComparisonsByPlatform(const Catalogue& catalogue) {
    return groupBy<Platform>(catalogue, [](const SampleComparison& c) { return platformFromExp(c.scExp); });
}

std::map<std::pair<Exp, NormMethod>, Catalogue> sampleComparisonsByExpNormMethod(const Catalogue& catalogue) {
    return groupBy<std::pair<Exp, NormMethod>>(
        catalogue, [](const SampleComparison& c) { return std::pair(c.scExp, c.scNormMethod); });
}

}  // namespace core
