#include "map/run.hpp"

#include "concord/pipeline.hpp"
#include "concord/report.hpp"
#include "map/options.hpp"
#include "map/quadrants.hpp"
#include "map/table.hpp"

namespace map {

void runMap(const std::vector<std::string>& args, core::Streams streams) {
    const concord::CommandLine line = concord::parseCommandLine(args);
    const MapOptions options = parseMapOptions(args);
    concord::Pipeline pipeline(line);
    streams.out.write(tableHeader(options.summary));
    for (const concord::Pairing& pairing : pipeline.pairings()) {
        // The files are read before the limit: a bad file fails first.
        const concord::PairingGroup& group = pipeline.groupFor(pairing);
        const std::int32_t limit = pipeline.opts().maxSelLmt();
        const concord::RankedSides ranked = concord::Pipeline::ranked(pairing, group);
        concord::writeProgress(streams.err, pairing, group.counts, concord::overlapCount(limit, ranked));
        const PairingMap map(ranked, limit, options);
        writePairingRows(streams.out, options.summary, pairing, map);
    }
}

}  // namespace map
