// For each of concord's pairing modes, the comparisons that pair with
// nothing and so give no rows. The pairings are concord's own.
#pragma once

#include <string>

#include "check/problems.hpp"
#include "core/catalogue.hpp"

namespace check {

// Warnings only: a comparison without a partner in one mode may well be
// meant for another. -compare_sigmeasures pairs every comparison with itself
// and is not reported.
void reportUnpaired(const std::string& top, const core::Catalogue& catalogue, Report& report);

}  // namespace check
