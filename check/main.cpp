// concord-check: reads a test result tree (and a mapping file) the way
// concord and tabulate do, and reports every problem that would make them
// fail or quietly leave data out.
#include "check/run.hpp"

int main(int argc, char** argv) { return core::runTool(argc, argv, check::runCheck); }
