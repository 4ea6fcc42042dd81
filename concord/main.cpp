// concord: how well the differentially expressed gene lists of paired
// sample comparisons agree.
#include "concord/run.hpp"

int main(int argc, char** argv) { return core::runTool(argc, argv, concord::runConcord); }
