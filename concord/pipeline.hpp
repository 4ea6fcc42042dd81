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
#include "core/refseq_mapping.hpp"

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
