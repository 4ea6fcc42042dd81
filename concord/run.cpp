#include "concord/run.hpp"

#include "concord/pipeline.hpp"
#include "concord/report.hpp"

namespace concord {

void runConcord(const std::vector<std::string>& args, core::Streams streams) {
    runConcordWith(parseCommandLine(args), streams, FileReuse::on);
}

void runConcordWith(const CommandLine& line, core::Streams streams, FileReuse reuse) {
    Pipeline pipeline(line, reuse);
    writeHeader(streams.out);
    for (const Pairing& pairing : pipeline.pairings()) {
        // The files are read before the limit: a bad file fails first.
        const PairingGroup& group = pipeline.groupFor(pairing);
        writeOverlaps(streams.out, streams.err, pairing, group.counts,
                      overlapsOf(pipeline.opts().maxSelLmt(), Pipeline::ranked(pairing, group)));
    }
}

}  // namespace concord
