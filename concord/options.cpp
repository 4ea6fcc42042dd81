/*
 * Parses concord's command line into a mode, two filter flags, an optional mapping path, the
 * directory and the selection-limit text. Opts reads the limit at once but keeps a bad limit's
 * message until maxSelLmt is called. The mode comes from searching the option tokens for each name
 * of kModes in turn.
 */
#include "concord/options.hpp"

#include <algorithm>
#include <array>
#include <limits>
#include <utility>

#include "core/failure.hpp"
#include "core/text_form.hpp"

namespace concord {
namespace {

// Mode names in the order they are searched for.
const std::array<std::pair<std::string, Mode>, 4> kModes = {{
    {"-compare_sites", Mode::compareSites},
    {kComparePlatforms, Mode::comparePlatforms},
    {"-compare_normmethods", Mode::compareNormMethods},
    {"-compare_sigmeasures", Mode::compareSigMeasures},
}};

// Space, or tab through carriage return (\t, \n, \v, \f, \r).
bool isBlank(char ch) { return ch == ' ' || (ch >= '\t' && ch <= '\r'); }

}  // namespace

std::vector<std::string> optionTokens(const std::vector<std::string>& args) {
    // With two or fewer tokens there are no options, so parseCommandLine finds no mode and fails
    // before it indexes the last two.
    const std::size_t optionCount = args.size() < 2 ? 0 : args.size() - 2;
    return std::vector<std::string>(args.begin(), args.begin() + static_cast<long>(optionCount));
}

CommandLine parseCommandLine(const std::vector<std::string>& args) {
    const std::vector<std::string> options = optionTokens(args);
    const auto has = [&](const std::string& token) {
        return std::find(options.begin(), options.end(), token) != options.end();
    };
    // When several mode names are given, the first one found in kModes' order wins, whatever their
    // order on the line.
    const auto mode = std::find_if(kModes.begin(), kModes.end(), [&](const auto& m) { return has(m.first); });
    if (mode == kModes.end()) {
        throw core::Failure(
            "Usage: (-compare_sites | -compare_platforms_with_refseq_mapping mapfile) dir selection_limit");
    }
    CommandLine line{mode->second,
                     has("-ignore_spots_with_majority_flagged_sample"),
                     has("-median_intensity_filter"),
                     std::nullopt,
                     args[args.size() - 2],
                     args.back()};
    const auto platforms = std::find(options.begin(), options.end(), kComparePlatforms);
    // Set whenever the option appears with another option token after it, whatever the mode. The
    // directory never counts as that token.
    if (platforms != options.end() && std::next(platforms) != options.end()) line.mappingPath = *std::next(platforms);
    return line;
}

std::int32_t readSelectionLimit(const std::string& text) {
    std::size_t i = 0;
    while (i < text.size() && isBlank(text[i])) ++i;
    const bool negative = i < text.size() && text[i] == '-';
    if (negative) ++i;
    const std::size_t digitsStart = i;
    long long value = 0;
    bool tooLarge = false;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        // Values past the int32 maximum are zeroed, so value never overflows long long while the
        // remaining characters are still checked; e.g. "99999999999x" is reported as unreadable,
        // not as too large.
        if (value > std::numeric_limits<std::int32_t>::max()) {
            tooLarge = true;
            value = 0;  // keep scanning for the syntax check only
        }
    }
    if (i == digitsStart || i != text.size()) {
        throw core::Failure("unreadable selection limit " + core::quoted(text) + ": expected a whole number");
    }
    if (tooLarge) throw core::Failure("selection limit " + core::quoted(text) + " is too large (at most 2147483647)");
    // A minus before zero is accepted: "-0" gives 0.
    if (negative && value != 0) throw core::Failure("selection limit " + core::quoted(text) + " is negative");
    return static_cast<std::int32_t>(value);
}

Opts::Opts(const std::string& selectionLimit, const core::MfrRefSeqsMap* mapping) : mapping_(mapping) {
    try {
        limit_ = readSelectionLimit(selectionLimit);
    } catch (const core::Failure& f) {
        limitFailure_ = f.what();
    }
}

}  // namespace concord
