// A concord run up to the overlaps: the mapping and the catalogue named by
// the command line, the mode's pairings, and each pairing's two sides read,
// filtered, restricted to their shared genes and split by direction. The
// report and the chance companion both walk the pairings through this.
#pragma once

#include <exception>
#include <memory>
#include <optional>
#include <type_traits>
#include <vector>

#include "concord/file_reuse.hpp"
#include "concord/gene_identity.hpp"
#include "concord/options.hpp"
#include "concord/pairing.hpp"
#include "core/catalogue.hpp"
#include "core/ordered.hpp"
#include "core/refseq_mapping.hpp"
#include "core/thread_pool.hpp"

namespace concord {

class Pipeline {
public:
    // Reads the mapping file (mode 2 only) and loads the catalogue, in this
    // order; writes nothing.
    explicit Pipeline(const CommandLine& line, FileReuse reuse = FileReuse::on);
    Pipeline(const Pipeline&) = delete;
    Pipeline& operator=(const Pipeline&) = delete;

    const std::vector<Pairing>& pairings() const { return pairings_; }
    const Opts& opts() const { return opts_; }
    // The pairing's sides; valid until the next call.
    const PairingGroup& groupFor(const Pairing& pairing) { return groups_.groupFor(pairing); }
    // Where a run's parallel work starts and ends. Once its two files are
    // read, a pairing depends on no other: for each pairing, in order,
    // emit(pairing, compute(pairing, group)). At one job that is all
    // (groupFor, then both steps: the sequential path). With more, the
    // pool computes whole groups (the consecutive pairings that name the
    // same two files) ahead of this thread, a group per worker. `compute`
    // runs on a worker, must only read the pairing and its group, and must
    // return what outlives the group; `emit` runs on this thread and is the
    // only one to write. Files are read, filtered and split once, by the
    // first group that needs them. A failure of pairing k, in its files or
    // its computation, ends the run after pairing k - 1 is emitted, as at
    // one job.
    template <class Compute, class Emit>
    void forEachPairing(core::ThreadPool& pool, Compute compute, Emit emit) {
        if (pool.jobs() == 1) {
            for (const Pairing& pairing : pairings_) emit(pairing, compute(pairing, groupFor(pairing)));
            return;
        }
        using Result = std::invoke_result_t<Compute&, const Pairing&, const PairingGroup&>;
        struct GroupResults {
            std::vector<Result> results;  // of the group's first pairings
            std::exception_ptr failure;   // of the pairing after them, if any
        };
        // A file in memory per worker and one more: at most half as many
        // again as the sequential path's two.
        const std::unique_ptr<SharedPairingGroups> groups = groups_.shared(pairings_, pool.jobs() + 1);
        core::runOrdered(
            pool, groups->size(),
            [&](std::size_t g) {
                GroupResults done;
                try {
                    const std::shared_ptr<const PairingGroup> group = groups->group(g);
                    for (std::size_t i = groups->first(g); i < groups->first(g + 1); ++i) {
                        done.results.push_back(compute(pairings_[i], *group));
                    }
                } catch (...) {
                    done.failure = std::current_exception();
                }
                return done;
            },
            [&](std::size_t g, GroupResults done) {
                for (std::size_t k = 0; k < done.results.size(); ++k) {
                    emit(pairings_[groups->first(g) + k], std::move(done.results[k]));
                }
                if (done.failure) std::rethrow_exception(done.failure);
            },
            pool.jobs());
    }
    // The four ranked lists of the pairing, given its group.
    static RankedSides ranked(const Pairing& pairing, const PairingGroup& group) {
        return rankSides(*pairing.measure1, *group.side1, *pairing.measure2, *group.side2);
    }

private:
    std::optional<core::MfrRefSeqsMap> mapping_;
    core::Catalogue catalogue_;
    Opts opts_;
    std::optional<PrimaryRefSeqs> primaryRefSeqs_;
    std::vector<Pairing> pairings_;
    PairingGroups groups_;
};

}  // namespace concord
