// The overlap report: a header line and sampled rows on standard output,
// one progress line per pairing on standard error.
#pragma once

#include <string>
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

// The progress line of a pairing with `overlapCount` overlaps, to `err`
// (flushed at once).
void writeProgress(core::Writer& err, const Pairing& pairing, const DirectionCounts& counts, std::size_t overlapCount);

// Columns 1 to 8 of the pairing's rows, each followed by a tab.
std::string pairingCells(const Pairing& pairing);

// Columns 2L to PAG of an overlap's row, tab-separated, to any sink with
// put, writeInt and writeReal (a core::Writer, or a buffer).
template <class Sink>
void writeOverlapCells(Sink& out, const GLOverlap& o) {
    const long long twoN = 2LL * o.olNumSelEachDirection;
    const long long same = static_cast<long long>(o.olUpReg) + o.olDownReg;
    out.writeInt(twoN);
    out.put('\t');
    out.writeInt(o.olUpReg);
    out.put('\t');
    out.writeInt(o.olDownReg);
    out.put('\t');
    out.writeInt(same);
    out.put('\t');
    out.writeInt(o.olWrongReg);
    out.put('\t');
    // Quotient first, then times 100: the order shows in the last digits.
    out.writeReal(static_cast<double>(same) / static_cast<double>(twoN) * 100.0);
    out.put('\t');
    out.writeReal(static_cast<double>(o.olWrongReg) / static_cast<double>(twoN) * 100.0);
}

// The pairing's rows, in memory.
std::string overlapRows(const Pairing& pairing, const std::vector<GLOverlap>& overlaps);

}  // namespace concord
