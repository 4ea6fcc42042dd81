// concord-report-data: the helper of concord-report. Runs concord's pairing,
// ranking and counting once and writes, per pairing, what the page shows:
// the chance table's rows along the curve and at the chosen size, the map's
// best cells and a coarse grid of it, and the genes at the size and at the
// best cells; before them concord-check's findings on the tree.
#include "report/run.hpp"

int main(int argc, char** argv) { return core::runTool(argc, argv, report::runReportData); }
