// tabulate: one table of group means, counts, flag counts, differences of
// means and p-values per experiment, normalization method and reference
// sequence of a tree of test results.
#include "tabulate/run.hpp"

int main(int argc, char** argv) { return core::runTool(argc, argv, tabulate::runTabulate); }
