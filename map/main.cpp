// concord-map: for every pairing of concord, the rank-rank overlap map of its
// four quadrants: at each pair of list sizes (top i of side 1, top j of side
// 2) the overlap and its hypergeometric significance.
#include "map/run.hpp"

int main(int argc, char** argv) { return core::runTool(argc, argv, map::runMap); }
