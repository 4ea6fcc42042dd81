// Experiment names whose platform (the name up to the first "_") is not the
// one the name seems to give: a name without "_", whose platform is the
// whole name, one beginning with "_", whose platform is the empty name, and
// platforms named apart by case.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "check/problems.hpp"

namespace check {

// An error when the name changes what a tool pairs or reads: the experiment
// holds test results, and the platform its name seems to give (the name up
// to its first "-" or the like, or after its leading "_") is another
// experiment's, or has a column in the mapping file. Otherwise a warning
// saying what its platform is. Also an error: the experiment is alone on a
// platform that differs from another experiment's only in case. `exps` are
// all the tree's experiments.
void checkExpName(const std::string& expDir, const std::string& exp, bool holdsTestResults,
                  const std::vector<std::string>& exps, const std::function<bool(const std::string&)>& mappingHas,
                  Report& report);

}  // namespace check
