// The options of a companion of concord (concord-map, concord-genes,
// concord-chance) among concord's command line. concord passes over option
// tokens it does not know, so a companion's options can stand anywhere among
// them; what concord would pass over silently, a companion refuses: a token
// that begins with "--" and is none of its options, an option with a value
// given twice, an option without its value, and an option of the companion
// where dir and selection_limit stand (the last two tokens). Single-dash
// tokens it does not know stay concord's: passed over.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/failure.hpp"

namespace concord {

struct CompanionOption {
    std::string name;      // "--step"
    std::string argument;  // its value in the synopsis, as in "K"; empty for a flag
    std::string needs;     // what the value is, as in "a whole number above 0"
    std::string example;   // as in "--step 10"
};

class CompanionOptions {
public:
    // Throws core::Failure on any of the mistakes above.
    CompanionOptions(const std::vector<std::string>& args, std::vector<CompanionOption> known);

    bool has(std::string_view name) const { return given_.contains(name); }
    // The token after the option; null when the option is not given.
    const std::string* valueOf(std::string_view name) const;

private:
    const CompanionOption* find(std::string_view token) const;
    core::Failure unknown(const std::string& token) const;

    std::vector<CompanionOption> known_;
    std::map<std::string, std::string, std::less<>> given_;  // name -> value ("" for a flag)
};

// The value of `text` when it is a whole number in decimal digits alone, as
// the companions' numbers are; none for any other text. Fails, saying so of
// `what` (as in: number "X" after --step), above 9223372036854775807.
std::optional<std::int64_t> wholeNumber(const std::string& text, const std::string& what);

}  // namespace concord
