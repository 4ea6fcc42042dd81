// The file-reuse cache of a run. Consecutive pairings differ only by measure
// in every mode, so the two files of one pairing are read, filtered,
// restricted and split once for the whole run of pairings that names them.
// Every step is deterministic: output and failures are those of reading
// each pairing's files afresh, which the cache also does when reuse is off.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "concord/gene_identity.hpp"
#include "concord/overlap.hpp"
#include "concord/pairing.hpp"
#include "concord/report.hpp"
#include "core/test_result.hpp"

namespace concord {

// The spot filters of the command line: majority elimination, then the
// median intensity filter.
struct SpotFilter {
    bool majority;
    bool median;
    core::Tests operator()(const core::Tests& tests) const;
    // The fields the filters read of every test (core::Prefetch bits).
    unsigned reads() const;
};

// One side's test result file, read and then filtered. Both depend only on
// the file, its platform and the spot filter.
struct SideFile {
    std::string path;
    core::Platform platform;
    core::ReadResults read;
    std::optional<core::Tests> filtered;
};
using SideFileRef = std::shared_ptr<SideFile>;

// Everything a pairing needs that depends only on its two files: both sides
// restricted to their shared genes and split by direction.
struct PairingGroup {
    SideFileRef file1, file2;                  // one object when both sides are one file
    std::shared_ptr<const Side> side1, side2;  // likewise, so rankings are shared
    DirectionCounts counts{};

    bool serves(const Pairing& p) const;
    // The file of this group with the path and platform, if any.
    SideFileRef take(const std::string& path, const core::Platform& platform) const;
};

enum class FileReuse { on, off };

class PairingGroups {
public:
    PairingGroups(SpotFilter filter, const PrimaryRefSeqs* mapping, FileReuse reuse)
        : filter_(filter), mapping_(mapping), reuse_(reuse) {}

    // The group of `pairing`: the current one when it serves the pairing
    // (and reuse is on), else a new one that takes over the files it names
    // again. Files are read in pairing order: comparison 1's, then 2's.
    const PairingGroup& groupFor(const Pairing& pairing);

    // The same groups, for `pairings` computed at once on several threads.
    std::unique_ptr<class SharedPairingGroups> shared(const std::vector<Pairing>& pairings,
                                                      std::size_t filesHeld) const;

private:
    SpotFilter filter_;
    const PrimaryRefSeqs* mapping_;
    FileReuse reuse_;
    std::unique_ptr<PairingGroup> current_;
};

// The groups of a run's pairings, for pairings computed at once on several
// threads. Which files a group takes over from the group before it is fixed
// up front, as PairingGroups takes them over in pairing order; a file is
// read and filtered once, by the first group that needs it (so the same
// failure comes first). A file's spot ids are settled before it is shared,
// and nothing writes to a group once it is made, so pairings read both
// freely. A file is let go once the last group that names it is done.
//
// At most `filesHeld` files are in memory at once: a group starts only once
// the groups before it have started and there is room for the files it is
// the first to name. It waits only for groups already started, which wait
// for nothing but their files' reading, so every group starts in the end.
class SharedPairingGroups {
public:
    // `filesHeld`: at least the two files of one group.
    SharedPairingGroups(const std::vector<Pairing>& pairings, SpotFilter filter, const PrimaryRefSeqs* mapping,
                        FileReuse reuse, std::size_t filesHeld);
    SharedPairingGroups(const SharedPairingGroups&) = delete;
    SharedPairingGroups& operator=(const SharedPairingGroups&) = delete;

    // How many groups there are, and the first pairing of group g (of g ==
    // size(): the number of pairings); a group's pairings are consecutive.
    std::size_t size() const { return groups_.size(); }
    std::size_t first(std::size_t g) const { return g < groups_.size() ? groups_[g]->first : pairingCount_; }
    // Group g, made by this call (one per group, on any thread); fails as
    // PairingGroups::groupFor would for its first pairing.
    std::shared_ptr<const PairingGroup> group(std::size_t g);

private:
    // A value made once by whichever thread asks first; a failure to make
    // it is kept and rethrown to every asker.
    template <class T>
    class Once {
    public:
        template <class Make>
        const T& get(Make make) {
            const std::lock_guard lock(mutex_);
            if (!done_) {
                try {
                    value_ = make();
                } catch (...) {
                    failure_ = std::current_exception();
                }
                done_ = true;
            }
            if (failure_) std::rethrow_exception(failure_);
            return value_;
        }
        void release() {
            const std::lock_guard lock(mutex_);
            value_ = T{};
        }
        // Another thread is making the value (or taking it) at this moment.
        bool busy() {
            if (!mutex_.try_lock()) return true;
            mutex_.unlock();
            return false;
        }

    private:
        std::mutex mutex_;
        bool done_ = false;
        T value_{};
        std::exception_ptr failure_;
    };
    struct FileSlot {
        std::string path;
        core::Platform platform;
        unsigned prefetch = 0;   // of the group that reads it first
        std::size_t firstGroup;  // that group
        bool roomKept = false;   // that group has started and counts the file as held
        Once<SideFileRef> read;
        Once<const core::Tests*> filtered;  // into the file
        std::atomic<std::size_t> groupsLeft{0};
    };
    struct GroupSlot {
        std::size_t file1 = 0, file2 = 0;
        bool oneFile = false;
        std::size_t first = 0;  // pairing
    };
    std::shared_ptr<const PairingGroup> load(std::size_t g);
    // Waits until group g may start, then counts its new files as held.
    void start(std::size_t g);
    const core::Tests& filteredFile(FileSlot& file);
    SideFileRef readFile(FileSlot& file);

    SpotFilter filter_;
    const PrimaryRefSeqs* mapping_;
    std::vector<std::unique_ptr<FileSlot>> files_;
    std::vector<std::unique_ptr<GroupSlot>> groups_;
    std::size_t pairingCount_ = 0;
    // The files in memory or with room kept for them, against their bound,
    // and the groups started.
    std::mutex filesMutex_;
    std::condition_variable fileLetGo_;
    std::size_t filesHeld_ = 0, filesHeldBound_;
    std::size_t started_ = 0;
};

}  // namespace concord
