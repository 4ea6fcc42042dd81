// The companion's table: per pairing, n and direction pair, one row per
// gene both sides select, with its ranks and each side's identifiers.
#pragma once

#include <cstdint>
#include <vector>

#include "concord/overlap.hpp"
#include "concord/pairing.hpp"
#include "core/refseq_mapping.hpp"
#include "core/writer.hpp"

namespace genes {

void writeHeader(core::Writer& out);

// The rows of a pairing at each n of `ns` (ascending, none above the
// lists' lengths). `mapping` names each gene's reference sequence when the
// pairing's platforms differ.
void writePairingGenes(core::Writer& out, const concord::Pairing& pairing, const concord::RankedSides& ranked,
                       const std::vector<std::int64_t>& ns, const core::MfrRefSeqsMap* mapping);

}  // namespace genes
