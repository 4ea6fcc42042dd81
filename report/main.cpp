// concord-report: one self-contained HTML page of a concordance study, from
// concord's pipeline run once (report/run.hpp).
#include "report/run.hpp"

int main(int argc, char** argv) { return core::runTool(argc, argv, report::runReport); }
