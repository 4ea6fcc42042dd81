// concord-report's command line: its own options among concord's.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "map/options.hpp"

namespace report {

inline constexpr const char* kProg = "concord-report";
extern const char* const kUsage;
inline constexpr const char* kDefaultOutput = "concord-report.html";

// The options that only the page uses (-o, --title) and the rest, which the
// study takes: concord's arguments with -2L, --step, --max, --pairings and
// --detail among them. Fails when -o or --title has no value before the tree
// and the selection limit (the last two tokens), or when the rest is too short
// to be concord's.
struct CommandLine {
    std::string output = kDefaultOutput;
    std::optional<std::string> title;
    std::vector<std::string> rest;
};
CommandLine splitArgs(const std::vector<std::string>& argv);

// Which pairings the page details (curve, map and genes): all when there are
// at most kAllDetailUpTo, all (--detail all), those whose names contain each
// text of --pairings, or by agreement.
enum class DetailRule { few, all, named };
inline constexpr std::size_t kAllDetailUpTo = 48;

struct ReportOptions {
    std::int64_t n = 100;  // genes per direction at the chosen size
    DetailRule rule = DetailRule::few;
    std::vector<std::string> texts;  // of --pairings
    map::MapOptions grid;            // of the best cells
};

// The report's options: the list size as n, genes per direction (2L = 200
// when absent), and which pairings get their detail; fails on any option that
// is not the report's or concord's.
ReportOptions reportOptions(const std::vector<std::string>& args);

}  // namespace report
