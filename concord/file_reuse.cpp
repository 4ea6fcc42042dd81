#include "concord/file_reuse.hpp"

#include <stdexcept>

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

// What a pairing reads of every test: the filters' fields, the spot id
// when the sides are matched by spot, and the means and p-value that
// direction and ranking read of the tests kept. Converting these for the
// tests the filters drop costs less than finding their cells again.
unsigned prefetchFor(const SpotFilter& filter, const core::Platform& platform1, const core::Platform& platform2) {
    return filter.reads() | (platform1 == platform2 ? core::kPrefetchSpotId : 0u) | core::kPrefetchMeans |
           core::kPrefetchPVal;
}

// The rest of a group whose files are read and filtered: both lists
// restricted to their shared genes, and split by direction.
void restrictAndSplit(PairingGroup& g, const core::Tests& l1, const core::Platform& platform1, const core::Tests& l2,
                      const core::Platform& platform2, const PrimaryRefSeqs* mapping, bool oneFile) {
    const SharedGenes shared = restrictToSharedGenes(l1, platform1, l2, platform2, mapping);
    g.side1 = std::make_shared<const Side>(splitByDirection(shared.t1));
    g.side2 = oneFile ? g.side1 : std::make_shared<const Side>(splitByDirection(shared.t2));
    g.counts = {g.side1->up.genes.size(), g.side1->down.genes.size(), g.side2->up.genes.size(),
                g.side2->down.genes.size()};
}

struct PairingFiles {
    const std::string& path1;
    const std::string& path2;
    core::Platform platform1, platform2;
    bool oneFile;

    PairingFiles(const Pairing& pairing, FileReuse reuse)
        : path1(pairing.comparison1->scFilePath),
          path2(pairing.comparison2->scFilePath),
          platform1(core::platformFromExp(pairing.comparison1->scExp)),
          platform2(core::platformFromExp(pairing.comparison2->scExp)),
          oneFile(reuse == FileReuse::on && path1 == path2 && platform1 == platform2) {}
};

// Reads both files (taking over those of `previous` that it names again),
// then filters both, in this order, and restricts them to their shared genes.
std::unique_ptr<PairingGroup> loadGroup(const Pairing& pairing, const SpotFilter& filter, const PrimaryRefSeqs* mapping,
                                        std::unique_ptr<PairingGroup> previous, FileReuse reuse) {
    const PairingFiles f(pairing, reuse);
    const unsigned prefetch = prefetchFor(filter, f.platform1, f.platform2);
    auto g = std::make_unique<PairingGroup>();
    if (previous) {
        g->file1 = previous->take(f.path1, f.platform1);
        if (!f.oneFile) g->file2 = previous->take(f.path2, f.platform2);
        previous.reset();  // only the files still needed stay in memory
    }
    if (!g->file1) g->file1 = readSide(f.path1, f.platform1, prefetch);
    if (f.oneFile) g->file2 = g->file1;
    if (!g->file2) g->file2 = readSide(f.path2, f.platform2, prefetch);
    const core::Tests& l1 = filtered(*g->file1, filter);
    const core::Tests& l2 = filtered(*g->file2, filter);
    restrictAndSplit(*g, l1, f.platform1, l2, f.platform2, mapping, f.oneFile);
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

SharedPairingGroups::SharedPairingGroups(const std::vector<Pairing>& pairings, SpotFilter filter,
                                         const PrimaryRefSeqs* mapping, FileReuse reuse)
    : filter_(filter), mapping_(mapping) {
    // The plan of PairingGroups::groupFor: a new group where the current one
    // does not serve the pairing, taking over the files it names again.
    const auto fileSlot = [this](const std::string& path, const core::Platform& platform, unsigned prefetch,
                                 const GroupSlot* previous) {
        if (previous) {
            for (const std::size_t f : {previous->file1, previous->file2}) {
                if (files_[f]->path == path && files_[f]->platform == platform) return f;
            }
        }
        auto slot = std::make_unique<FileSlot>();
        slot->path = path;
        slot->platform = platform;
        slot->prefetch = prefetch;
        files_.push_back(std::move(slot));
        return files_.size() - 1;
    };
    groupOfPairing_.reserve(pairings.size());
    for (const Pairing& pairing : pairings) {
        const PairingFiles f(pairing, reuse);
        const GroupSlot* current = groups_.empty() ? nullptr : groups_.back().get();
        const bool served = reuse == FileReuse::on && current && files_[current->file1]->path == f.path1 &&
                            files_[current->file1]->platform == f.platform1 &&
                            files_[current->file2]->path == f.path2 && files_[current->file2]->platform == f.platform2;
        if (!served) {
            // Sharing across threads: spot ids are always converted up front.
            const unsigned prefetch = prefetchFor(filter_, f.platform1, f.platform2) | core::kPrefetchSpotId;
            const GroupSlot* previous = reuse == FileReuse::on ? current : nullptr;
            auto g = std::make_unique<GroupSlot>();
            g->oneFile = f.oneFile;
            g->file1 = fileSlot(f.path1, f.platform1, prefetch, previous);
            g->file2 = f.oneFile ? g->file1 : fileSlot(f.path2, f.platform2, prefetch, previous);
            ++files_[g->file1]->groupsLeft;
            if (!f.oneFile) ++files_[g->file2]->groupsLeft;
            groups_.push_back(std::move(g));
        }
        ++groups_.back()->pairingsLeft;
        groupOfPairing_.push_back(groups_.size() - 1);
    }
}

std::shared_ptr<const PairingGroup> SharedPairingGroups::groupOf(std::size_t i) {
    GroupSlot& slot = *groups_[groupOfPairing_[i]];
    std::shared_ptr<const PairingGroup> group = slot.group.get([&] { return load(slot); });
    if (--slot.pairingsLeft == 0) slot.group.release();
    return group;
}

const core::Tests& SharedPairingGroups::filteredFile(FileSlot& file) {
    const SideFileRef side = file.read.get([]() -> SideFileRef { throw std::logic_error("file not read"); });
    return *file.filtered.get([&] { return &filtered(*side, filter_); });
}

// As loadGroup: both files read, then both filtered, then restricted and
// split. The group holds its files; a file slot lets go of its file once
// every group that names it is made (or has failed).
std::shared_ptr<const PairingGroup> SharedPairingGroups::load(GroupSlot& slot) {
    FileSlot& file1 = *files_[slot.file1];
    FileSlot& file2 = *files_[slot.file2];
    struct LetGo {
        FileSlot& f1;
        FileSlot& f2;
        bool oneFile;
        ~LetGo() {
            for (FileSlot* f : {&f1, &f2}) {
                if (f == &f2 && oneFile) break;
                if (--f->groupsLeft == 0) {
                    f->read.release();
                    f->filtered.release();
                }
            }
        }
    } letGo{file1, file2, slot.oneFile};
    const auto read = [](FileSlot& f) {
        return f.read.get([&f] {
            SideFileRef side = readSide(f.path, f.platform, f.prefetch);
            side->read.file.settleSpotIds();
            return side;
        });
    };
    auto g = std::make_shared<PairingGroup>();
    g->file1 = read(file1);
    g->file2 = slot.oneFile ? g->file1 : read(file2);
    const core::Tests& l1 = filteredFile(file1);
    const core::Tests& l2 = filteredFile(file2);
    restrictAndSplit(*g, l1, file1.platform, l2, file2.platform, mapping_, slot.oneFile);
    return g;
}

std::unique_ptr<SharedPairingGroups> PairingGroups::shared(const std::vector<Pairing>& pairings) const {
    return std::make_unique<SharedPairingGroups>(pairings, filter_, mapping_, reuse_);
}

}  // namespace concord
