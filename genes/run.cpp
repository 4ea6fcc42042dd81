/*
 * Runs concord-genes. It reads its own options alongside concord's, then, for each pairing through
 * the thread pool, ranks both sides and builds that pairing's rows in a TextBuffer. A second
 * callback writes the pairing's progress to the error stream and its rows to the output. -cells
 * and -2L exclude each other, --step and --max are accepted only with -cells, and the header goes
 * out before any pairing's rows.
 */
#include "genes/run.hpp"

#include <algorithm>

#include "concord/list_sizes.hpp"
#include "core/failure.hpp"
#include "concord/pipeline.hpp"
#include "concord/report.hpp"
#include "core/jobs.hpp"
#include "core/thread_pool.hpp"
#include "genes/cells.hpp"
#include "genes/table.hpp"
#include "map/options.hpp"

namespace genes {

std::vector<std::int64_t> chosenNs(const std::vector<std::string>& args) {
    const concord::CompanionOptions options(args, {concord::sizes2LOption("-2L")});
    const std::string* sizes = options.valueOf("-2L");
    return concord::perDirection(sizes ? concord::sizes2L(*sizes, "-2L") : std::vector<std::int64_t>{200});
}

std::vector<std::int64_t> pairingNs(const std::vector<std::int64_t>& chosen, std::int64_t last) {
    std::vector<std::int64_t> ns;
    for (const std::int64_t n : chosen) {
        // Example: chosen 50, 100, 200 with last 120 gives 50, 100, 120. A second n above last
        // would repeat 120 and is dropped, and a last of 0 gives none.
        const std::int64_t listed = std::min(n, last);
        if (listed > 0 && (ns.empty() || ns.back() != listed)) ns.push_back(listed);
    }
    return ns;
}

const core::MfrRefSeqsMap* keyMapping(const concord::Pipeline& pipeline, const concord::Pairing& pairing) {
    // The platforms are compared through the experiments of the pairing's two comparisons.
    const bool samePlatform = core::platformFromExp(pairing.comparison1->scExp) ==
                              core::platformFromExp(pairing.comparison2->scExp);
    // Within one platform the result is null, and geneKey keys genes by spot id. Across platforms
    // it is the mapping that the options hold.
    return samePlatform ? nullptr : pipeline.opts().maybeMfrRefSeqsMapping();
}

void runGenes(const std::vector<std::string>& args, core::Streams streams) {
    const concord::CommandLine line = concord::parseCommandLine(args);
    std::vector<concord::CompanionOption> known = {concord::sizes2LOption("-2L"), cellsOption()};
    for (concord::CompanionOption& grid : map::gridOptions()) known.push_back(std::move(grid));
    const concord::CompanionOptions options(args, known);
    std::optional<CellChoice> cells;
    if (const std::string* text = options.valueOf("-cells")) {
        // The two options choose different things, rows per list size or rows per map cell, so
        // giving both is refused rather than preferring one.
        if (options.has("-2L")) {
            throw core::Failure(
                "-cells and -2L cannot be given together: -2L chooses list sizes, -cells cells of the map");
        }
        cells = cellChoice(*text);
    } else if (options.has("--step") || options.has("--max")) {
        throw core::Failure("--step and --max choose the grid of -cells best: give them with it");
    }
    // With -cells no list sizes are parsed and the grid comes from the command line. Without it
    // the grid stays at its defaults and goes unused.
    const std::vector<std::int64_t> chosen = cells ? std::vector<std::int64_t>{} : chosenNs(args);
    const map::MapOptions grid = cells ? map::parseMapOptions(args) : map::MapOptions{};
    core::ThreadPool pool(core::jobsFromEnvironment());
    concord::Pipeline pipeline(line);
    writeHeader(streams.out, cells.has_value());
    // Everything the first callback hands to the second: the pairing's counts, its overlap count
    // at the selection limit, and its finished rows. The second callback then only writes.
    struct Rows {
        concord::DirectionCounts counts;
        std::size_t last;
        core::TextBuffer text;
    };
    pipeline.forEachPairing(
        pool,
        [&](const concord::Pairing& pairing, const concord::PairingGroup& group) {
            // The files are read before the limit, as concord does: a bad file fails first.
            const concord::RankedSides ranked = concord::Pipeline::ranked(pairing, group);
            // last, the overlap count at the selection limit, caps the chosen n for this pairing
            // through pairingNs and is reported with the progress.
            Rows rows{group.counts, concord::overlapCount(pipeline.opts().maxSelLmt(), ranked), {}};
            const core::MfrRefSeqsMap* mapping = keyMapping(pipeline, pairing);
            if (cells) {
                writePairingCellGenes(rows.text, concord::pairingCells(pairing), ranked, pipeline.opts().maxSelLmt(),
                                      grid, *cells, mapping);
            } else {
                writePairingGenes(rows.text, pairing, ranked,
                                  pairingNs(chosen, static_cast<std::int64_t>(rows.last)), mapping);
            }
            return rows;
        },
        [&](const concord::Pairing& pairing, Rows rows) {
            concord::writeProgress(streams.err, pairing, rows.counts, rows.last);
            // A pairing's rows go out as one block, so they stay together in the output.
            streams.out.write(rows.text.text);
        });
}

}  // namespace genes
