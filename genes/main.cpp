// concord-genes: the genes behind concord's counts. For chosen list sizes,
// the genes that both sides of a pairing select in each pair of directions,
// with their ranks and identifiers on both sides.
#include "genes/run.hpp"

int main(int argc, char** argv) { return core::runTool(argc, argv, genes::runGenes); }
