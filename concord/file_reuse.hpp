// The file-reuse cache of a run. Consecutive pairings differ only by measure
// in every mode, so the two files of one pairing are read, filtered,
// restricted and split once for the whole run of pairings that names them.
// Every step is deterministic: output and failures are those of reading
// each pairing's files afresh, which the cache also does when reuse is off.
#pragma once

#include <memory>
#include <optional>
#include <string>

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

private:
    SpotFilter filter_;
    const PrimaryRefSeqs* mapping_;
    FileReuse reuse_;
    std::unique_ptr<PairingGroup> current_;
};

}  // namespace concord
