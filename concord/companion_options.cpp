/*
 * Checks a companion's options among concord's command line and keeps the value of each one given.
 * The constructor first refuses a companion option among the last two tokens and a trailing "--"
 * token. It then walks the option tokens, skipping the value after kComparePlatforms, and records
 * each flag with an empty value. After construction, has and valueOf answer from that record,
 * while wholeNumber parses the companions' numbers on its own.
 */
#include "concord/companion_options.hpp"

#include <algorithm>
#include <charconv>
#include <limits>

#include "concord/options.hpp"
#include "core/failure.hpp"
#include "core/text_form.hpp"

namespace concord {
namespace {

core::Failure missingValue(const CompanionOption& option) {
    return core::Failure(option.name + " needs " + option.needs + ", as in " + option.example);
}

}  // namespace

CompanionOptions::CompanionOptions(const std::vector<std::string>& args, std::vector<CompanionOption> known)
    : known_(std::move(known)) {
    // An option among the last two tokens was meant to come before them.
    for (std::size_t i = args.size() < 2 ? 0 : args.size() - 2; i < args.size(); ++i) {
        const CompanionOption* option = find(args[i]);
        const bool last = i + 1 == args.size();
        // A value-taking option as the very last token is reported as missing its value; any other
        // companion option in these two places is reported as misplaced, naming the slot it holds.
        if (option != nullptr && last && !option->argument.empty()) {
            throw missingValue(*option);
        }
        if (option != nullptr) {
            throw core::Failure(option->name + " stands where " + (last ? "selection_limit" : "dir") +
                                " belongs: options come before dir and selection_limit");
        }
    }
    // Only the last token is checked here, so a trailing "--" token that is no companion option is
    // refused as unknown.
    if (!args.empty() && args.back().starts_with("--")) throw unknown(args.back());
    const std::vector<std::string> options = optionTokens(args);
    for (std::size_t i = 0; i < options.size(); ++i) {
        const std::string& token = options[i];
        if (token == kComparePlatforms) {
            ++i;  // the mapping file's path, whatever it looks like
            continue;
        }
        const CompanionOption* option = find(token);
        if (option == nullptr) {
            if (token.starts_with("--")) throw unknown(token);
            continue;
        }
        if (option->argument.empty()) {
            // A flag given twice is accepted: emplace leaves the first entry.
            given_.emplace(token, "");
            continue;
        }
        if (i + 1 == options.size()) throw missingValue(*option);
        // A repeated value-taking option is refused, with the first value left in place.
        if (!given_.emplace(token, options[++i]).second) throw core::Failure(token + " is given twice: give it once");
    }
}

const std::string* CompanionOptions::valueOf(std::string_view name) const {
    const auto at = given_.find(name);
    return at == given_.end() ? nullptr : &at->second;
}

const CompanionOption* CompanionOptions::find(std::string_view token) const {
    const auto at = std::find_if(known_.begin(), known_.end(), [&](const CompanionOption& o) { return o.name == token; });
    return at == known_.end() ? nullptr : &*at;
}

core::Failure CompanionOptions::unknown(const std::string& token) const {
    std::string text = "unknown option " + core::quoted(token) + " (the options are ";
    for (const CompanionOption& option : known_) {
        text += option.name;
        if (!option.argument.empty()) text += ' ' + option.argument;
        text += ", ";
    }
    // Drops the ", " after the last option, so "--step K, --all, " becomes "--step K, --all".
    text.resize(text.size() - 2);
    return core::Failure(text + " and those of concord)");
}

std::optional<std::int64_t> wholeNumber(const std::string& text, const std::string& what) {
    if (text.empty() || !std::all_of(text.begin(), text.end(), [](char ch) { return ch >= '0' && ch <= '9'; })) {
        return std::nullopt;
    }
    std::int64_t value = 0;
    // The text holds only digits, so from_chars can fail only by overflow; "007" gives 7, and "-3"
    // or "" gave none above.
    if (std::from_chars(text.data(), text.data() + text.size(), value).ec == std::errc::result_out_of_range) {
        throw core::Failure(what + " is too large (at most " +
                            std::to_string(std::numeric_limits<std::int64_t>::max()) + ")");
    }
    return value;
}

}  // namespace concord
