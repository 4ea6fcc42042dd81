// concord-report-data: the helper of concord-report. Runs concord's pairing,
// ranking and counting once and writes what the page shows: per pairing the
// chance table's row at the chosen size and the map's best cells, and for the
// pairings with detail the rows along the curve, a coarse grid of the map and
// the genes at the size and at the best cells; before them concord-check's
// findings on the tree (report/run.hpp lists the lines).
#include "report/run.hpp"

int main(int argc, char** argv) { return core::runTool(argc, argv, report::runReportData); }
