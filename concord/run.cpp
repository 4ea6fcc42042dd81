/*
 * Runs concord end to end: a thread pool sized from the environment, the pipeline, the header, and
 * then each pairing. For each pairing, overlaps are computed on a worker, while the progress line
 * and rows are written on this thread in pairing order.
 */
#include "concord/run.hpp"

#include "concord/pipeline.hpp"
#include "concord/report.hpp"
#include "core/jobs.hpp"
#include "core/thread_pool.hpp"

namespace concord {

void runConcord(const std::vector<std::string>& args, core::Streams streams) {
    runConcordWith(parseCommandLine(args), streams, FileReuse::on);
}

void runConcordWith(const CommandLine& line, core::Streams streams, FileReuse reuse) {
    core::ThreadPool pool(core::jobsFromEnvironment());
    Pipeline pipeline(line, reuse);
    writeHeader(streams.out);
    struct Report {
        DirectionCounts counts;
        std::size_t overlapCount;
        std::string rows;
    };
    // The compute step returns only copies (counts, a size, a string), so its Report outlives the
    // group as forEachPairing requires.
    pipeline.forEachPairing(
        pool,
        [&](const Pairing& pairing, const PairingGroup& group) {
            // The files are read before the limit: a bad file fails first.
            const std::vector<GLOverlap> overlaps =
                overlapsOf(pipeline.opts().maxSelLmt(), Pipeline::ranked(pairing, group));
            return Report{group.counts, overlaps.size(), overlapRows(pairing, overlaps)};
        },
        [&](const Pairing& pairing, Report report) {
            // For each pairing, the progress line goes to standard error before its rows go to
            // standard output.
            writeProgress(streams.err, pairing, report.counts, report.overlapCount);
            streams.out.write(report.rows);
        });
}

}  // namespace concord
