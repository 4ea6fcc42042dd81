/*
 * Builds a Pipeline from a parsed command line. The mapping is read only when comparing platforms,
 * and then the catalogue is loaded. The mode picks the pairing function, and the first three modes
 * each map to their own one. Members are initialised in declaration order, so opts_ and
 * primaryRefSeqs_ can point into mapping_, and groups_ into primaryRefSeqs_, once those exist.
 */
#include "concord/pipeline.hpp"

#include "core/failure.hpp"

namespace concord {
namespace {

std::optional<core::MfrRefSeqsMap> mappingFor(const CommandLine& line) {
    // Other modes read no mapping file, and their options and groups get null mapping pointers.
    if (line.mode != Mode::comparePlatforms) return std::nullopt;
    // Comparing platforms is the one mode where a missing path is an error, raised before the
    // catalogue is loaded.
    if (!line.mappingPath) throw core::Failure("no mapping file named for comparing platforms");
    return core::readMfrRefSeqsMapping(*line.mappingPath);
}

std::vector<Pairing> pairingsFor(Mode mode, const core::Catalogue& catalogue) {
    const Measures& measures = core::significanceMeasures();
    switch (mode) {
        case Mode::compareSites:
            return pairingsOfExpsWithinPlatforms(measures, catalogue);
        case Mode::comparePlatforms:
            return pairingsOfFirstExpsBetweenPlatforms(measures, catalogue);
        case Mode::compareNormMethods:
            return pairingsOfNormMethodsWithinExps(measures, catalogue);
        case Mode::compareSigMeasures:
            // compareSigMeasures leaves the switch and takes the return below, as does any value
            // outside the four cases.
            break;
    }
    return pairingsOfSigMeasuresForEachFixedSampleComparison(measures, catalogue);
}

}  // namespace

// catalogue_ is built before pairings_, whose pointers refer into it; the deleted copy keeps those
// pointers from dangling into a copy.
Pipeline::Pipeline(const CommandLine& line, FileReuse reuse)
    : mapping_(mappingFor(line)),
      catalogue_(core::loadSampleComparisons(line.dir)),
      opts_(line.selectionLimit, mapping_ ? &*mapping_ : nullptr),
      primaryRefSeqs_(mapping_ ? std::optional<PrimaryRefSeqs>(std::in_place, *mapping_) : std::nullopt),
      pairings_(pairingsFor(line.mode, catalogue_)),
      groups_(SpotFilter{line.ignoreMajorityFlagged, line.medianIntensityFilter},
              primaryRefSeqs_ ? &*primaryRefSeqs_ : nullptr, reuse) {}

}  // namespace concord
