// The four ways of pairing sample comparisons: test sites of one platform,
// first experiments of two platforms, normalization methods of one
// experiment, and significance measures of one comparison.
#pragma once

#include <vector>

#include "core/catalogue.hpp"
#include "core/sig_measure.hpp"

namespace concord {

// (measure 1, comparison 1, measure 2, comparison 2); the pointers refer
// to the measures and the catalogue, which outlive the pairings.
struct Pairing {
    const core::SigMeasure* measure1;
    const core::SampleComparison* comparison1;
    const core::SigMeasure* measure2;
    const core::SampleComparison* comparison2;
};

using Measures = std::vector<core::SigMeasure>;

std::vector<Pairing> pairingsOfExpsWithinPlatforms(const Measures& measures, const core::Catalogue& catalogue);
std::vector<Pairing> pairingsOfFirstExpsBetweenPlatforms(const Measures& measures, const core::Catalogue& catalogue);
std::vector<Pairing> pairingsOfNormMethodsWithinExps(const Measures& measures, const core::Catalogue& catalogue);
std::vector<Pairing> pairingsOfSigMeasuresForEachFixedSampleComparison(const Measures& measures,
                                                                       const core::Catalogue& catalogue);

}  // namespace concord
