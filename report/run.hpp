// The run of concord-report-data: concord's command line with the report's
// own options (-2L SIZE, and concord-map's --step K and --max M for the best
// cells), and the lines of the stream it writes.
//
// Each line is tab-separated, its first cell naming what it holds:
//   version  the tools' version
//   problem  severity, concord-check's line
//   checked  errors, warnings, test result files
//   pairing  the pairing's eight cells; the lines up to the next pairing are its
//   at       concord-chance's summary row at the chosen size, from n on
//   curve    the same at sizes spaced evenly on a log scale, and at the end
//   best     Quadrant, N, concord-map's summary columns from Cells on
//   grid     Quadrant, I list, J list, SignedLog10P row by row (2 decimals)
//   genes    "size" or "best", then concord-genes' columns from n (or I) on
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/tool_main.hpp"

namespace report {

// Cells along the longer axis of the coarse grid the page draws.
inline constexpr std::int64_t kDrawnCellsPerAxis = 24;

// The n of the curve: 1, 2, 3, 4, 5, 6, 8 times each power of ten, up to
// `last` (not included; the chance table adds its last row itself).
std::vector<std::int64_t> curveNs(std::int64_t last);

void runReportData(const std::vector<std::string>& args, core::Streams streams);

}  // namespace report
