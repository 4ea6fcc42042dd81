#include "concord/run.hpp"

#include <memory>
#include <optional>

#include "concord/gene_identity.hpp"
#include "concord/options.hpp"
#include "concord/overlap.hpp"
#include "concord/pairing.hpp"
#include "concord/report.hpp"
#include "core/failure.hpp"
#include "core/test_filters.hpp"

namespace concord {
namespace {

using core::Tests;

struct SpotFilter {
    bool majority;
    bool median;
    Tests operator()(const Tests& tests) const {
        Tests kept = majority ? core::majorityFlaggedEliminator(tests) : tests;
        return median ? core::intensityBelowQuantileEliminator(0.5, kept) : kept;
    }
};

// Everything a pairing needs that depends only on its two files. Consecutive
// pairings that name the same two files share one group, so each file is
// read, filtered and restricted once per group rather than once per pairing;
// every step is deterministic, so output and failures are unchanged.
struct PairingGroup {
    std::string path1, path2;
    core::Platform platform1, platform2;
    std::optional<core::ReadResults> read1, read2;  // read2 is empty when both sides are one file
    Side side1, side2;
    DirectionCounts counts{};

    bool serves(const Pairing& p) const {
        return p.comparison1->scFilePath == path1 && p.comparison2->scFilePath == path2 &&
               core::platformFromExp(p.comparison1->scExp) == platform1 &&
               core::platformFromExp(p.comparison2->scExp) == platform2;
    }
};

std::unique_ptr<PairingGroup> loadGroup(const Pairing& pairing, const SpotFilter& filter,
                                        const core::MfrRefSeqsMap* mapping) {
    auto g = std::make_unique<PairingGroup>();
    g->path1 = pairing.comparison1->scFilePath;
    g->path2 = pairing.comparison2->scFilePath;
    g->platform1 = core::platformFromExp(pairing.comparison1->scExp);
    g->platform2 = core::platformFromExp(pairing.comparison2->scExp);
    const bool oneFile = g->path1 == g->path2 && g->platform1 == g->platform2;

    g->read1 = core::readTestResults(g->platform1, g->path1);
    if (!oneFile) g->read2 = core::readTestResults(g->platform2, g->path2);
    const Tests l1 = filter(g->read1->tests);
    const Tests l2 = oneFile ? l1 : filter(g->read2->tests);
    const SharedGenes shared = restrictToSharedGenes(l1, g->platform1, l2, g->platform2, mapping);

    GeneNumbering numbering(g->platform1 == g->platform2 ? nullptr : mapping);
    g->side1 = splitByDirection(shared.t1, numbering);
    g->side2 = splitByDirection(shared.t2, numbering);
    g->counts = {g->side1.up.genes.size(), g->side1.down.genes.size(), g->side2.up.genes.size(),
                 g->side2.down.genes.size()};
    return g;
}

std::vector<Pairing> pairingsFor(Mode mode, const core::Catalogue& catalogue) {
    const Measures& measures = core::significanceMeasures();
    switch (mode) {
        case Mode::compareSites: return pairingsOfExpsWithinPlatforms(measures, catalogue);
        case Mode::comparePlatforms: return pairingsOfFirstExpsBetweenPlatforms(measures, catalogue);
        case Mode::compareNormMethods: return pairingsOfNormMethodsWithinExps(measures, catalogue);
        case Mode::compareSigMeasures: break;
    }
    return pairingsOfSigMeasuresForEachFixedSampleComparison(measures, catalogue);
}

}  // namespace

void runConcord(const std::vector<std::string>& args, core::Streams streams) {
    const CommandLine line = parseCommandLine(args);
    const SpotFilter filter{line.ignoreMajorityFlagged, line.medianIntensityFilter};
    std::optional<core::MfrRefSeqsMap> mapping;
    if (line.mode == Mode::comparePlatforms) {
        if (!line.mappingPath) throw core::Failure("no mapping file named for comparing platforms");
        mapping = core::readMfrRefSeqsMapping(*line.mappingPath);
    }
    const core::Catalogue catalogue = core::loadSampleComparisons(line.dir);
    writeHeader(streams.out);

    const Opts opts(line.selectionLimit, mapping ? &*mapping : nullptr);
    std::unique_ptr<PairingGroup> group;
    for (const Pairing& pairing : pairingsFor(line.mode, catalogue)) {
        if (!group || !group->serves(pairing)) {
            group.reset();  // only one group's files in memory at a time
            group = loadGroup(pairing, filter, opts.maybeMfrRefSeqsMapping());
        }
        const std::vector<GLOverlap> overlaps = balancedUpDownOverlaps(opts.maxSelLmt(), *pairing.measure1,
                                                                       group->side1, *pairing.measure2, group->side2);
        writeOverlaps(streams.out, streams.err, pairing, group->counts, overlaps);
    }
}

}  // namespace concord
