// A concord run up to the overlaps: the mapping and the catalogue named by
// the command line, the mode's pairings, and each pairing's two sides read,
// filtered, restricted to their shared genes and split by direction. The
// report and the chance companion both walk the pairings through this.
#pragma once

#include <optional>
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
    // emit(pairing, compute(pairing, group)). `compute` runs on the pool's
    // workers, a few pairings ahead of `emit`, and must only read the
    // pairing and its group, and return what outlives the group (files are read, filtered and split once, by
    // the first pairing that needs them); `emit` runs on this thread and is
    // the only one to write. A failure of pairing k, whether in its files or
    // its computation, ends the run after pairing k - 1 is emitted, as at
    // one job, which is the sequential path (groupFor, then both steps).
    template <class Compute, class Emit>
    void forEachPairing(core::ThreadPool& pool, Compute compute, Emit emit) {
        if (pool.jobs() == 1) {
            for (const Pairing& pairing : pairings_) emit(pairing, compute(pairing, groupFor(pairing)));
            return;
        }
        const std::unique_ptr<SharedPairingGroups> groups = groups_.shared(pairings_);
        core::runOrdered(
            pool, pairings_.size(),
            [&](std::size_t i) {
                const std::shared_ptr<const PairingGroup> group = groups->groupOf(i);
                return compute(pairings_[i], *group);
            },
            [&](std::size_t i, auto&& result) { emit(pairings_[i], std::move(result)); });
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
