// For each of concord's pairing modes, the comparisons that pair with
// nothing and so give no rows. The pairings are concord's own.
#pragma once

#include <string>

#include "check/problems.hpp"
#include "core/catalogue.hpp"

namespace check {

// A comparison without a partner in one mode may well be meant for another,
// and is a warning; errors are the plausible empty answers: a group (a
// platform's experiments, the platforms' first experiments, an experiment's
// normalizations) of several members that the mode pairs nothing of, and a
// comparison whose name misses its partner's by case, a file-name suffix or
// the order of its samples. -compare_sigmeasures pairs every comparison with
// itself and is not reported.
void reportUnpaired(const std::string& top, const core::Catalogue& catalogue, Report& report);

}  // namespace check
