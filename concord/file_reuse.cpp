#include "concord/file_reuse.hpp"

#include <algorithm>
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
                                         const PrimaryRefSeqs* mapping, FileReuse reuse, std::size_t filesHeld)
    : filter_(filter), mapping_(mapping), filesHeldBound_(std::max<std::size_t>(filesHeld, 2)) {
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
        slot->firstGroup = groups_.size();  // the group being planned
        files_.push_back(std::move(slot));
        return files_.size() - 1;
    };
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
            g->first = pairingCount_;
            groups_.push_back(std::move(g));
        }
        ++pairingCount_;
    }
}

std::shared_ptr<const PairingGroup> SharedPairingGroups::group(std::size_t g) { return load(g); }

const core::Tests& SharedPairingGroups::filteredFile(FileSlot& file) {
    const SideFileRef side = file.read.get([]() -> SideFileRef { throw std::logic_error("file not read"); });
    return *file.filtered.get([&] { return &filtered(*side, filter_); });
}

void SharedPairingGroups::start(std::size_t g) {
    const GroupSlot& slot = *groups_[g];
    std::vector<FileSlot*> fresh;  // the files that g names first
    for (const std::size_t f : {slot.file1, slot.file2}) {
        if (files_[f]->firstGroup == g && (fresh.empty() || fresh.front() != files_[f].get())) {
            fresh.push_back(files_[f].get());
        }
    }
    {
        std::unique_lock lock(filesMutex_);
        fileLetGo_.wait(lock, [&] { return started_ == g && filesHeld_ + fresh.size() <= filesHeldBound_; });
        filesHeld_ += fresh.size();
        for (FileSlot* file : fresh) file->roomKept = true;
        ++started_;
    }
    fileLetGo_.notify_all();
}

// A file read and settled. Its room is counted from the start of its first
// group; a file read by another group (its first one having failed before
// reading it) is counted when read.
SideFileRef SharedPairingGroups::readFile(FileSlot& file) {
    {
        const std::lock_guard lock(filesMutex_);
        if (file.roomKept) {
            file.roomKept = false;
        } else {
            ++filesHeld_;
        }
    }
    const auto letGo = [this] {
        {
            const std::lock_guard lock(filesMutex_);
            --filesHeld_;
        }
        fileLetGo_.notify_all();
    };
    std::unique_ptr<SideFile> read;
    try {
        read = std::make_unique<SideFile>(SideFile{
            file.path, file.platform, core::readTestResults(file.platform, file.path, file.prefetch), std::nullopt});
    } catch (...) {
        letGo();
        throw;
    }
    const SideFileRef side(read.release(), [letGo](SideFile* gone) {
        delete gone;
        letGo();
    });
    side->read.file.settleSpotIds();
    return side;
}

// As loadGroup: both files read, then both filtered, then restricted and
// split, once for each group. The group holds its files; a file slot lets
// go of its file once every group that names it is made (or has failed).
std::shared_ptr<const PairingGroup> SharedPairingGroups::load(std::size_t g) {
    const GroupSlot& slot = *groups_[g];
    FileSlot& file1 = *files_[slot.file1];
    FileSlot& file2 = *files_[slot.file2];
    struct LetGo {
        SharedPairingGroups& groups;
        std::size_t g;
        FileSlot& f1;
        FileSlot& f2;
        bool oneFile;
        ~LetGo() {
            FileSlot* const slots[] = {&f1, &f2};
            {
                // The room kept for a file that this group did not read.
                const std::lock_guard lock(groups.filesMutex_);
                for (std::size_t k = 0; k < (oneFile ? 1u : 2u); ++k) {
                    if (slots[k]->firstGroup == g && slots[k]->roomKept) {
                        slots[k]->roomKept = false;
                        --groups.filesHeld_;
                    }
                }
            }
            groups.fileLetGo_.notify_all();
            for (std::size_t k = 0; k < (oneFile ? 1u : 2u); ++k) {  // one slot for one file, counted once
                FileSlot* const f = slots[k];
                if (--f->groupsLeft == 0) {
                    f->read.release();
                    f->filtered.release();
                }
            }
        }
    } letGo{*this, g, file1, file2, slot.oneFile};
    start(g);
    auto group = std::make_shared<PairingGroup>();
    const auto read = [this](FileSlot& file) { return file.read.get([&] { return readFile(file); }); };
    if (!slot.oneFile && file1.read.busy()) {
        // Another group is reading the first file (the one both take over):
        // read the second meanwhile. The first file's failure still comes
        // first, as in pairing order.
        std::exception_ptr secondFailed;
        try {
            group->file2 = read(file2);
        } catch (...) {
            secondFailed = std::current_exception();
        }
        group->file1 = read(file1);
        if (secondFailed) std::rethrow_exception(secondFailed);
    } else {
        group->file1 = read(file1);
        group->file2 = slot.oneFile ? group->file1 : read(file2);
    }
    const core::Tests& l1 = filteredFile(file1);
    const core::Tests& l2 = filteredFile(file2);
    restrictAndSplit(*group, l1, file1.platform, l2, file2.platform, mapping_, slot.oneFile);
    return group;
}

std::unique_ptr<SharedPairingGroups> PairingGroups::shared(const std::vector<Pairing>& pairings,
                                                           std::size_t filesHeld) const {
    return std::make_unique<SharedPairingGroups>(pairings, filter_, mapping_, reuse_, filesHeld);
}

}  // namespace concord
