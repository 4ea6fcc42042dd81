#include "genes/run.hpp"

#include <algorithm>

#include "concord/list_sizes.hpp"
#include "concord/pipeline.hpp"
#include "concord/report.hpp"
#include "genes/table.hpp"

namespace genes {

std::vector<std::int64_t> chosenNs(const std::vector<std::string>& args) {
    const concord::CompanionOptions options(args, {concord::sizes2LOption("-2L")});
    const std::string* sizes = options.valueOf("-2L");
    return concord::perDirection(sizes ? concord::sizes2L(*sizes, "-2L") : std::vector<std::int64_t>{200});
}

std::vector<std::int64_t> pairingNs(const std::vector<std::int64_t>& chosen, std::int64_t last) {
    std::vector<std::int64_t> ns;
    for (const std::int64_t n : chosen) {
        const std::int64_t listed = std::min(n, last);
        if (listed > 0 && (ns.empty() || ns.back() != listed)) ns.push_back(listed);
    }
    return ns;
}

void runGenes(const std::vector<std::string>& args, core::Streams streams) {
    const concord::CommandLine line = concord::parseCommandLine(args);
    const std::vector<std::int64_t> chosen = chosenNs(args);
    concord::Pipeline pipeline(line);
    writeHeader(streams.out);
    for (const concord::Pairing& pairing : pipeline.pairings()) {
        // The files are read before the limit, as concord does: a bad file fails first.
        const concord::PairingGroup& group = pipeline.groupFor(pairing);
        const concord::RankedSides ranked = concord::Pipeline::ranked(pairing, group);
        const std::size_t last = concord::overlapCount(pipeline.opts().maxSelLmt(), ranked);
        concord::writeProgress(streams.err, pairing, group.counts, last);
        const bool samePlatform = core::platformFromExp(pairing.comparison1->scExp) ==
                                  core::platformFromExp(pairing.comparison2->scExp);
        writePairingGenes(streams.out, pairing, ranked, pairingNs(chosen, static_cast<std::int64_t>(last)),
                          samePlatform ? nullptr : pipeline.opts().maybeMfrRefSeqsMapping());
    }
}

}  // namespace genes
