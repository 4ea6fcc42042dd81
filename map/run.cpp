/*
 * Runs concord-map. It parses concord's command line and the map options, writes the table header
 * once, and then has the pipeline visit each pairing on the thread pool. The first callback ranks
 * the pairing and renders its rows into a text buffer. The second receives that result, writes
 * concord's progress line to standard error and writes the rows to standard output.
 */
#include "map/run.hpp"

#include "concord/pipeline.hpp"
#include "concord/report.hpp"
#include "core/jobs.hpp"
#include "core/thread_pool.hpp"
#include "map/options.hpp"
#include "map/quadrants.hpp"
#include "map/table.hpp"

namespace map {

void runMap(const std::vector<std::string>& args, core::Streams streams) {
    const concord::CommandLine line = concord::parseCommandLine(args);
    const MapOptions options = parseMapOptions(args);
    core::ThreadPool pool(core::jobsFromEnvironment());
    concord::Pipeline pipeline(line);
    streams.out.write(tableHeader(options.summary));
    struct Rows {
        concord::DirectionCounts counts;
        std::size_t overlapCount;
        core::TextBuffer text;
    };
    pipeline.forEachPairing(
        pool,
        [&](const concord::Pairing& pairing, const concord::PairingGroup& group) {
            // The files are read before the limit: a bad file fails first.
            const std::int32_t limit = pipeline.opts().maxSelLmt();
            const concord::RankedSides ranked = concord::Pipeline::ranked(pairing, group);
            // The rows are rendered into a buffer inside the first callback, so only finished text
            // and counts pass to the writing callback.
            Rows rows{group.counts, concord::overlapCount(limit, ranked), {}};
            // The PairingMap is a temporary that lives until writePairingRows returns, as long as
            // the quadrant pointers it hands out are used.
            writePairingRows(rows.text, options.summary, pairing, PairingMap(ranked, limit, options));
            return rows;
        },
        [&](const concord::Pairing& pairing, Rows rows) {
            concord::writeProgress(streams.err, pairing, rows.counts, rows.overlapCount);
            streams.out.write(rows.text.text);
        });
}

}  // namespace map
