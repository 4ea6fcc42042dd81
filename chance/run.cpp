/*
 * Runs concord's pipeline and prints, for each pairing, rows of its overlaps beside the null
 * model's baseline. The arguments are read twice: concord parses its own options, and
 * parseChanceOptions picks out -summary and -summary_2L to choose the table's form. A note on err,
 * then the header on out, come before any pairing. The first callback given to forEachPairing
 * builds each pairing's rows whole as text. The second writes them after a progress line.
 */
#include "chance/run.hpp"

#include "concord/list_sizes.hpp"
#include "concord/pipeline.hpp"
#include "concord/report.hpp"
#include "core/jobs.hpp"
#include "core/thread_pool.hpp"

namespace chance {
namespace {

// Sizes in 2L, passed through concord::perDirection when -summary is given without a list of its
// own.
const std::vector<std::int64_t> kDefaultSizes2L = {20, 50, 100, 200, 500, 1000};

// In these modes the two sides of every pairing are computed from the same
// samples, and the null model's independence does not hold: its band and
// p-values measure agreement with random lists, not reproducibility.
std::string dependentSidesNote(concord::Mode mode) {
    std::string what;
    if (mode == concord::Mode::compareSigMeasures) {
        what = "-compare_sigmeasures ranks one comparison's genes by two measures of the same samples";
    } else if (mode == concord::Mode::compareNormMethods) {
        what = "-compare_normmethods compares two normalizations of the same arrays";
    } else {
        // Other modes get an empty note, so writing it to err prints nothing.
        return {};
    }
    return "concord-chance: note: " + what +
           ", while the null model takes the two sides as independent: the band and the p-values show agreement "
           "beyond random lists, not that a result reproduces\n";
}

}  // namespace

ChanceOptions parseChanceOptions(const std::vector<std::string>& args) {
    const concord::CompanionOptions options(args, {{"-summary", "", "", ""}, concord::sizes2LOption("-summary_2L")});
    ChanceOptions chosen;
    // -summary_2L wins when both options are given; with neither, the form stays full and
    // summaryNs stays empty.
    if (const std::string* sizes = options.valueOf("-summary_2L")) {
        chosen.form = Form::summary;
        chosen.summaryNs = concord::perDirection(concord::sizes2L(*sizes, "-summary_2L"));
    } else if (options.has("-summary")) {
        chosen.form = Form::summary;
        chosen.summaryNs = concord::perDirection(kDefaultSizes2L);
    }
    return chosen;
}

void runChance(const std::vector<std::string>& args, core::Streams streams) {
    const concord::CommandLine line = concord::parseCommandLine(args);
    const ChanceOptions chosen = parseChanceOptions(args);
    core::ThreadPool pool(core::jobsFromEnvironment());
    concord::Pipeline pipeline(line);
    streams.err.write(dependentSidesNote(line.mode));
    streams.out.write(tableHeader(chosen.form));
    struct Rows {
        concord::DirectionCounts counts;
        // Kept with the counts for the progress line, which the second callback writes from these
        // values after the rows are built.
        std::size_t overlapCount;
        std::string text;
    };
    pipeline.forEachPairing(
        pool,
        [&](const concord::Pairing& pairing, const concord::PairingGroup& group) {
            const concord::RankedSides ranked = concord::Pipeline::ranked(pairing, group);
            const std::vector<concord::GLOverlap> overlaps = concord::overlapsOf(pipeline.opts().maxSelLmt(), ranked);
            return Rows{group.counts, overlaps.size(),
                        pairingRows(chosen.form, pairing, ranked, overlaps, chosen.summaryNs)};
        },
        [&](const concord::Pairing& pairing, Rows rows) {
            concord::writeProgress(streams.err, pairing, rows.counts, rows.overlapCount);
            streams.out.write(rows.text);
        });
}

}  // namespace chance
