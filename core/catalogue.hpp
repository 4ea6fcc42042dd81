// The catalogue of sample comparisons in a directory tree
// top/experiment/normalization/first_vs_second, and its two groupings.
#pragma once

#include <compare>
#include <map>
#include <set>
#include <string>
#include <utility>

#include "core/ids.hpp"

namespace core {

struct SamplePair {
    std::string first;   // the sample of group 1
    std::string second;  // the sample of group 2

    friend bool operator==(const SamplePair&, const SamplePair&) = default;
    friend std::strong_ordering operator<=>(const SamplePair&, const SamplePair&) = default;
};

struct SampleComparison {
    Exp scExp;
    NormMethod scNormMethod;
    SamplePair scSamplePair;
    std::string scFilePath;

    friend bool operator==(const SampleComparison&, const SampleComparison&) = default;
    friend std::strong_ordering operator<=>(const SampleComparison&, const SampleComparison&) = default;
};

using Catalogue = std::set<SampleComparison>;

// The pair a file name stands for: first "_vs_" second. Throws Failure
// unless the name splits into exactly two parts.
SamplePair parseSamplePair(const std::string& fileName);

// first + "_vs_" + second, as the file name and the report spell the pair.
std::string samplePairText(const SamplePair& pair);

Catalogue loadSampleComparisons(const std::string& topDir);

std::map<Platform, Catalogue> sampleComparisonsByPlatform(const Catalogue& catalogue);
std::map<std::pair<Exp, NormMethod>, Catalogue> sampleComparisonsByExpNormMethod(const Catalogue& catalogue);

}  // namespace core
