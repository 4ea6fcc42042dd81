/*
 * Declares concord-map's --step and --max options and reads them, together with -summary, from the
 * command-line tokens into MapOptions. parseMapOptions assembles the known options and passes them
 * to gridOf. Companions that accept gridOptions() beside their own options call gridOf directly on
 * their parsed options.
 */
#include "map/options.hpp"

#include "concord/companion_options.hpp"
#include "core/failure.hpp"
#include "core/text_form.hpp"

namespace map {
namespace {

concord::CompanionOption numberOption(const std::string& name, const std::string& argument,
                                      const std::string& example) {
    return {name, argument, "a whole number above 0", name + " " + example};
}

// The whole number after `option`, when the option is given.
std::optional<std::int64_t> numberOf(const concord::CompanionOptions& options, const std::string& option,
                                     const std::string& example) {
    const std::string* item = options.valueOf(option);
    if (item == nullptr) return std::nullopt;
    // An empty result and a value of 0 or below both end in the same message, so --step 0 is
    // refused the same way as a non-number.
    const std::optional<std::int64_t> value =
        concord::wholeNumber(*item, "number " + core::quoted(*item) + " after " + option);
    if (!value || *value <= 0) {
        throw core::Failure("bad number " + core::quoted(*item) + " after " + option +
                            ": expected a whole number above 0, as in " + option + " " + example);
    }
    return value;
}

}  // namespace

std::vector<concord::CompanionOption> gridOptions() {
    return {numberOption("--step", "K", "10"), numberOption("--max", "M", "1000")};
}

MapOptions parseMapOptions(const std::vector<std::string>& args) {
    std::vector<concord::CompanionOption> known = gridOptions();
    // -summary takes no argument and belongs only to concord-map, so it is added here rather than
    // to the shared gridOptions().
    known.push_back({"-summary", "", "", ""});
    return gridOf(concord::CompanionOptions(args, known));
}

MapOptions gridOf(const concord::CompanionOptions& options) {
    MapOptions chosen;
    chosen.step = numberOf(options, "--step", "10");
    // When --max is absent, max keeps its default, the largest int64, and the grid runs to each
    // list's end.
    if (const auto max = numberOf(options, "--max", "1000")) chosen.max = *max;
    chosen.summary = options.has("-summary");
    return chosen;
}

}  // namespace map
