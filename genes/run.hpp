// The concord-genes run: concord's command line and pairings, the
// companion's table. Its options of its own (-2L LIST, or -cells best|I,J
// with concord-map's --step K and --max M) are option tokens that concord
// ignores (concord/companion_options.hpp).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "concord/pipeline.hpp"
#include "core/tool_main.hpp"

namespace genes {

// The genes per direction of the sizes after -2L (200 when absent):
// ascending, distinct. Fails as a bad -2L list does, and on the mistakes
// that concord::CompanionOptions refuses.
std::vector<std::int64_t> chosenNs(const std::vector<std::string>& args);

// The n at which a pairing with `last` overlaps is listed: each chosen n
// up to `last`, and `last` for the chosen n beyond it.
std::vector<std::int64_t> pairingNs(const std::vector<std::int64_t>& chosen, std::int64_t last);

// The map from a gene's manufacturer id to its reference sequences when the
// pairing's platforms differ (its key is then the reference sequence); null
// within one platform.
const core::MfrRefSeqsMap* keyMapping(const concord::Pipeline& pipeline, const concord::Pairing& pairing);

void runGenes(const std::vector<std::string>& args, core::Streams streams);

}  // namespace genes
