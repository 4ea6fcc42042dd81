// The overlap report: a header line and sampled rows on standard output,
// one progress line per pairing on standard error.
#pragma once

#include <vector>

#include "concord/overlap.hpp"
#include "concord/pairing.hpp"
#include "core/writer.hpp"

namespace concord {

void writeHeader(core::Writer& out);

// Numbers of up- and down-regulated tests of each restricted list, for the
// progress line.
struct DirectionCounts {
    std::size_t up1, down1, up2, down2;
};

// The progress line to `err` (flushed at once), then the pairing's rows.
void writeOverlaps(core::Writer& out, core::Writer& err, const Pairing& pairing, const DirectionCounts& counts,
                   const std::vector<GLOverlap>& overlaps);

}  // namespace concord
