// concord-chance: concord's pairings and overlaps beside what chance alone
// would give: expected agreement, its 95% band and, at chosen list sizes,
// the significance of the observed agreement.
#include "chance/run.hpp"

int main(int argc, char** argv) { return core::runTool(argc, argv, chance::runChance); }
