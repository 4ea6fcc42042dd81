#include "chance/run.hpp"

#include <algorithm>

#include "concord/pipeline.hpp"
#include "concord/report.hpp"
#include "core/failure.hpp"
#include "core/text_form.hpp"

namespace chance {
namespace {

const std::vector<std::int64_t> kDefaultSizes2L = {20, 50, 100, 200, 500, 1000};

std::int64_t readSize2L(const std::string& item) {
    std::int64_t value = 0;
    const bool digits = !item.empty() && item.size() <= 10 &&
                        std::all_of(item.begin(), item.end(), [](char ch) { return ch >= '0' && ch <= '9'; });
    if (digits) value = std::stoll(item);
    if (!digits || value <= 0 || value % 2 != 0) {
        throw core::Failure("bad list size " + core::quoted(item) +
                            " after -summary_2L: expected even whole numbers above 0, as in 20,50,100");
    }
    return value;
}

std::vector<std::int64_t> readSizes2L(const std::string& list) {
    std::vector<std::int64_t> sizes;
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = list.find(',', start);
        sizes.push_back(readSize2L(list.substr(start, comma - start)));
        if (comma == std::string::npos) return sizes;
        start = comma + 1;
    }
}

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
        return {};
    }
    return "concord-chance: note: " + what +
           ", while the null model takes the two sides as independent: the band and the p-values show agreement "
           "beyond random lists, not that a result reproduces\n";
}

}  // namespace

ChanceOptions parseChanceOptions(const std::vector<std::string>& args) {
    const auto options = std::vector<std::string>(args.begin(), args.end() - std::min<std::ptrdiff_t>(2, args.size()));
    ChanceOptions chosen;
    std::vector<std::int64_t> sizes2L;
    const auto sizes = std::find(options.begin(), options.end(), "-summary_2L");
    if (sizes != options.end()) {
        if (std::next(sizes) == options.end())
            throw core::Failure("-summary_2L needs a list of sizes, as in 20,50,100");
        sizes2L = readSizes2L(*std::next(sizes));
        chosen.form = Form::summary;
    } else if (std::find(options.begin(), options.end(), "-summary") != options.end()) {
        sizes2L = kDefaultSizes2L;
        chosen.form = Form::summary;
    }
    for (const std::int64_t twoL : sizes2L) chosen.summaryNs.push_back(twoL / 2);
    std::sort(chosen.summaryNs.begin(), chosen.summaryNs.end());
    chosen.summaryNs.erase(std::unique(chosen.summaryNs.begin(), chosen.summaryNs.end()), chosen.summaryNs.end());
    return chosen;
}

void runChance(const std::vector<std::string>& args, core::Streams streams) {
    const concord::CommandLine line = concord::parseCommandLine(args);
    const ChanceOptions chosen = parseChanceOptions(args);
    concord::Pipeline pipeline(line);
    streams.err.write(dependentSidesNote(line.mode));
    streams.out.write(tableHeader(chosen.form));
    for (const concord::Pairing& pairing : pipeline.pairings()) {
        const concord::PairingGroup& group = pipeline.groupFor(pairing);
        const concord::RankedSides ranked = concord::Pipeline::ranked(pairing, group);
        const std::vector<concord::GLOverlap> overlaps = concord::overlapsOf(pipeline.opts().maxSelLmt(), ranked);
        concord::writeProgress(streams.err, pairing, group.counts, overlaps.size());
        streams.out.write(pairingRows(chosen.form, pairing, ranked, overlaps, chosen.summaryNs));
    }
}

}  // namespace chance
