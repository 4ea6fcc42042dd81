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

// One side's test result file, read and then filtered. Both depend only on
// the file, its platform and the spot filter, so a file that the next group
// names again is taken over rather than read again.
struct SideFile {
    std::string path;
    core::Platform platform;
    core::ReadResults read;
    std::optional<Tests> filtered;
};
using SideFileRef = std::shared_ptr<SideFile>;

// Everything a pairing needs that depends only on its two files. Consecutive
// pairings that name the same two files share one group, so each file is
// read, filtered and restricted once per group rather than once per pairing;
// every step is deterministic, so output and failures are unchanged.
struct PairingGroup {
    SideFileRef file1, file2;  // one object when both sides are one file
    std::shared_ptr<const Side> side1, side2;  // likewise, so rankings are shared
    DirectionCounts counts{};

    bool serves(const Pairing& p) const {
        return p.comparison1->scFilePath == file1->path && p.comparison2->scFilePath == file2->path &&
               core::platformFromExp(p.comparison1->scExp) == file1->platform &&
               core::platformFromExp(p.comparison2->scExp) == file2->platform;
    }
    SideFileRef take(const std::string& path, const core::Platform& platform) const {
        for (const SideFileRef& f : {file1, file2}) {
            if (f->path == path && f->platform == platform) return f;
        }
        return nullptr;
    }
};

SideFileRef readSide(const std::string& path, const core::Platform& platform) {
    return std::make_shared<SideFile>(SideFile{path, platform, core::readTestResults(platform, path), std::nullopt});
}

const Tests& filtered(SideFile& file, const SpotFilter& filter) {
    if (!file.filtered) file.filtered = filter(file.read.tests);
    return *file.filtered;
}

// Reads both files (taking over those of `previous` that it names again),
// then filters both, in this order, and restricts them to their shared genes.
std::unique_ptr<PairingGroup> loadGroup(const Pairing& pairing, const SpotFilter& filter,
                                        const PrimaryRefSeqs* mapping, std::unique_ptr<PairingGroup> previous) {
    const std::string& path1 = pairing.comparison1->scFilePath;
    const std::string& path2 = pairing.comparison2->scFilePath;
    const core::Platform platform1 = core::platformFromExp(pairing.comparison1->scExp);
    const core::Platform platform2 = core::platformFromExp(pairing.comparison2->scExp);
    const bool oneFile = path1 == path2 && platform1 == platform2;

    auto g = std::make_unique<PairingGroup>();
    if (previous) {
        g->file1 = previous->take(path1, platform1);
        if (!oneFile) g->file2 = previous->take(path2, platform2);
        previous.reset();  // only the files still needed stay in memory
    }
    if (!g->file1) g->file1 = readSide(path1, platform1);
    if (oneFile) g->file2 = g->file1;
    if (!g->file2) g->file2 = readSide(path2, platform2);
    const Tests& l1 = filtered(*g->file1, filter);
    const Tests& l2 = filtered(*g->file2, filter);
    const SharedGenes shared = restrictToSharedGenes(l1, platform1, l2, platform2, mapping);

    g->side1 = std::make_shared<const Side>(splitByDirection(shared.t1));
    g->side2 = oneFile ? g->side1 : std::make_shared<const Side>(splitByDirection(shared.t2));
    g->counts = {g->side1->up.genes.size(), g->side1->down.genes.size(), g->side2->up.genes.size(),
                 g->side2->down.genes.size()};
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
    std::optional<PrimaryRefSeqs> primaryRefSeqs;
    if (opts.maybeMfrRefSeqsMapping()) primaryRefSeqs.emplace(*opts.maybeMfrRefSeqsMapping());
    std::unique_ptr<PairingGroup> group;
    for (const Pairing& pairing : pairingsFor(line.mode, catalogue)) {
        if (!group || !group->serves(pairing)) {
            group = loadGroup(pairing, filter, primaryRefSeqs ? &*primaryRefSeqs : nullptr, std::move(group));
        }
        const std::vector<GLOverlap> overlaps = balancedUpDownOverlaps(opts.maxSelLmt(), *pairing.measure1,
                                                                       *group->side1, *pairing.measure2, *group->side2);
        writeOverlaps(streams.out, streams.err, pairing, group->counts, overlaps);
    }
}

}  // namespace concord
