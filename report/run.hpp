// The run of concord-report-data: concord's command line with the report's
// own options (-2L SIZE, and concord-map's --step K and --max M for the best
// cells), and the lines of the stream it writes.
//
// Each line is tab-separated, its first cell naming what it holds:
//   version  the tools' version
//   problem  severity, concord-check's line
//   checked  errors, warnings, test result files
//   chosen   which pairings have their detail: "all" and "", "named" and the
//            texts of --pairings, or "agreement" and k (per measure the k
//            pairings of the highest POG at the chosen size and the k of the lowest)
//   pairing  the pairing's eight cells; the lines up to the next pairing are its
//   at       concord-chance's summary row at the chosen size, from n on
//   best     Quadrant, N, concord-map's summary columns from Cells on
//   detail   the pairing's number (from 0, in concord's order); the lines up to
//            the next pairing or detail are its detail, after every pairing's
//            overview when the choice is by agreement:
//   curve    the chance rows at sizes spaced evenly on a log scale, and at the end
//   grid     Quadrant, I list, J list, SignedLog10P row by row (2 decimals)
//   genes    "size" or "best", then concord-genes' columns from n (or I) on
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/tool_main.hpp"
#include "map/options.hpp"

namespace report {

// Cells along the longer axis of the coarse grid the page draws.
inline constexpr std::int64_t kDrawnCellsPerAxis = 24;

// Which pairings the page details (curve, map and genes): all when there are
// at most kAllDetailUpTo, all (--detail all), those whose names contain each
// text of --pairings, or by agreement.
enum class DetailRule { few, all, named };
inline constexpr std::size_t kAllDetailUpTo = 48;
// Pairings detailed by agreement, about: k = max(1, kAgreementDetail / (2 x measures)).
inline constexpr std::size_t kAgreementDetail = 24;

struct ReportOptions {
    std::int64_t n = 100;  // genes per direction at the chosen size
    DetailRule rule = DetailRule::few;
    std::vector<std::string> texts;  // of --pairings
    map::MapOptions grid;            // of the best cells
};

// A pairing as the choice by agreement sees it.
struct Agreement {
    std::string measure;  // its gene selections
    double pog;           // at the chosen size; NaN without genes to compare
};

// The k per measure of the choice by agreement.
std::size_t agreementK(std::size_t measures);

// The pairings detailed by agreement, in their order: per measure the k of
// the highest POG and the k of the lowest (the earlier on ties), of those
// with genes to compare.
std::vector<std::size_t> byAgreement(const std::vector<Agreement>& pairings, std::size_t k);

// The n of the curve: 1, 2, 3, 4, 5, 6, 8 times each power of ten, up to
// `last` (not included; the chance table adds its last row itself).
std::vector<std::int64_t> curveNs(std::int64_t last);

void runReportData(const std::vector<std::string>& args, core::Streams streams);

}  // namespace report
