/*
 * Reads concord-report's command line in two steps. splitArgs takes out -o and --title, which only
 * the page uses, and passes every other token on as rest. reportOptions then reads the list size
 * and the choice of detailed pairings from those tokens, checked against map's grid options and
 * the report's own. Failures carry kUsage or an example of the option.
 */
#include "report/options.hpp"

#include <algorithm>

#include "concord/companion_options.hpp"
#include "concord/list_sizes.hpp"
#include "core/failure.hpp"

namespace report {

const char* const kUsage =
    "Usage: concord-report [-o FILE.html] [-2L SIZE] [--step K] [--max M] [--pairings TEXT,... | --detail all] "
    "[--title TEXT] <concord arguments: mode, options, dir, selection_limit>";

CommandLine splitArgs(const std::vector<std::string>& argv) {
    CommandLine line;
    // -o and --title count only before the last two tokens. With five tokens, one at index 1 takes
    // index 2 as its value, while one at index 2 fails because its value would be the tree; one in
    // the last two places stays in rest.
    const std::ptrdiff_t optionsEnd = static_cast<std::ptrdiff_t>(argv.size()) - 2;
    for (std::ptrdiff_t k = 0; k < static_cast<std::ptrdiff_t>(argv.size()); ++k) {
        const std::string& token = argv[static_cast<std::size_t>(k)];
        if (k < optionsEnd && (token == "-o" || token == "--title")) {
            if (k + 1 >= optionsEnd) {
                throw core::Failure(token + " needs a value before the tree and the selection limit; " + kUsage);
            }
            (token == "-o" ? line.output : line.title.emplace()) = argv[static_cast<std::size_t>(++k)];
            continue;
        }
        line.rest.push_back(token);
    }
    if (line.rest.size() < 3) throw core::Failure(kUsage);
    return line;
}

ReportOptions reportOptions(const std::vector<std::string>& args) {
    std::vector<concord::CompanionOption> known = map::gridOptions();
    known.push_back({"-2L", "SIZE", "a list size", "-2L 200"});
    known.push_back({"--pairings", "TEXT", "texts that a pairing's names contain, as in siteA,siteB",
                     "--pairings siteA,siteB"});
    known.push_back({"--detail", "all", "the word all", "--detail all"});
    const concord::CompanionOptions options(args, known);
    ReportOptions chosen;
    chosen.grid = map::gridOf(options);
    if (const std::string* text = options.valueOf("-2L")) {
        const std::vector<std::int64_t> sizes = concord::sizes2L(*text, "-2L");
        if (sizes.size() != 1) throw core::Failure("-2L takes one list size for the report, as in -2L 200");
        // n is half the size, by integer division: -2L 200 gives 100, and -2L 201 also gives 100.
        chosen.n = sizes.front() / 2;
    }
    const std::string* detail = options.valueOf("--detail");
    const std::string* named = options.valueOf("--pairings");
    if (detail != nullptr && *detail != "all") {
        throw core::Failure("--detail takes the word all (every pairing's detail), as in --detail all");
    }
    if (detail != nullptr && named != nullptr) {
        throw core::Failure("--detail all and --pairings both choose the pairings with detail: give one");
    }
    if (detail != nullptr) chosen.rule = DetailRule::all;
    if (named != nullptr) {
        chosen.rule = DetailRule::named;
        // Empty pieces are skipped, so "siteA,,siteB," gives two texts and "," gives none, which
        // fails; at steps past the end once the last piece is read.
        for (std::size_t at = 0; at <= named->size();) {
            const std::size_t end = std::min(named->find(',', at), named->size());
            if (end > at) chosen.texts.push_back(named->substr(at, end - at));
            at = end + 1;
        }
        if (chosen.texts.empty()) throw core::Failure("--pairings takes texts of names, as in --pairings siteA,siteB");
    }
    return chosen;
}

}  // namespace report
