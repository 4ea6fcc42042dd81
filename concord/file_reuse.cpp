#include "concord/file_reuse.hpp"

#include "core/test_filters.hpp"

namespace concord {
namespace {

SideFileRef readSide(const std::string& path, const core::Platform& platform, unsigned prefetch) {
    return std::make_shared<SideFile>(
        SideFile{path, platform, core::readTestResults(platform, path, prefetch), std::nullopt});
}

const core::Tests& filtered(SideFile& file, const SpotFilter& filter) {
    if (!filter.majority && !filter.median) return file.read.tests;  // no copy of a large file's list
    if (!file.filtered) file.filtered = filter(file.read.tests);
    return *file.filtered;
}

// Reads both files (taking over those of `previous` that it names again),
// then filters both, in this order, and restricts them to their shared genes.
std::unique_ptr<PairingGroup> loadGroup(const Pairing& pairing, const SpotFilter& filter, const PrimaryRefSeqs* mapping,
                                        std::unique_ptr<PairingGroup> previous, FileReuse reuse) {
    const std::string& path1 = pairing.comparison1->scFilePath;
    const std::string& path2 = pairing.comparison2->scFilePath;
    const core::Platform platform1 = core::platformFromExp(pairing.comparison1->scExp);
    const core::Platform platform2 = core::platformFromExp(pairing.comparison2->scExp);
    const bool oneFile = reuse == FileReuse::on && path1 == path2 && platform1 == platform2;

    // What a pairing reads of every test: the filters' fields, the spot id
    // when the sides are matched by spot, and the means and p-value that
    // direction and ranking read of the tests kept. Converting these for the
    // tests the filters drop costs less than finding their cells again.
    const unsigned prefetch = filter.reads() | (platform1 == platform2 ? core::kPrefetchSpotId : 0u) |
                              core::kPrefetchMeans | core::kPrefetchPVal;
    auto g = std::make_unique<PairingGroup>();
    if (previous) {
        g->file1 = previous->take(path1, platform1);
        if (!oneFile) g->file2 = previous->take(path2, platform2);
        previous.reset();  // only the files still needed stay in memory
    }
    if (!g->file1) g->file1 = readSide(path1, platform1, prefetch);
    if (oneFile) g->file2 = g->file1;
    if (!g->file2) g->file2 = readSide(path2, platform2, prefetch);
    const core::Tests& l1 = filtered(*g->file1, filter);
    const core::Tests& l2 = filtered(*g->file2, filter);
    const SharedGenes shared = restrictToSharedGenes(l1, platform1, l2, platform2, mapping);

    g->side1 = std::make_shared<const Side>(splitByDirection(shared.t1));
    g->side2 = oneFile ? g->side1 : std::make_shared<const Side>(splitByDirection(shared.t2));
    g->counts = {g->side1->up.genes.size(), g->side1->down.genes.size(), g->side2->up.genes.size(),
                 g->side2->down.genes.size()};
    return g;
}

}  // namespace

core::Tests SpotFilter::operator()(const core::Tests& tests) const {
    core::Tests kept = majority ? core::majorityFlaggedEliminator(tests) : tests;
    return median ? core::intensityBelowQuantileEliminator(0.5, kept) : kept;
}

unsigned SpotFilter::reads() const {
    return (majority ? core::kPrefetchBadFlags | core::kPrefetchCounts : 0u) |
           (median ? core::kPrefetchMeanAllInts : 0u);
}

bool PairingGroup::serves(const Pairing& p) const {
    return p.comparison1->scFilePath == file1->path && p.comparison2->scFilePath == file2->path &&
           core::platformFromExp(p.comparison1->scExp) == file1->platform &&
           core::platformFromExp(p.comparison2->scExp) == file2->platform;
}

SideFileRef PairingGroup::take(const std::string& path, const core::Platform& platform) const {
    for (const SideFileRef& f : {file1, file2}) {
        if (f->path == path && f->platform == platform) return f;
    }
    return nullptr;
}

const PairingGroup& PairingGroups::groupFor(const Pairing& pairing) {
    if (reuse_ == FileReuse::off) {
        current_.reset();
        current_ = loadGroup(pairing, filter_, mapping_, nullptr, reuse_);
    } else if (!current_ || !current_->serves(pairing)) {
        current_ = loadGroup(pairing, filter_, mapping_, std::move(current_), reuse_);
    }
    return *current_;
}

}  // namespace concord
