/*
 * Reports experiment names whose platform, as core::platformFromExp takes it, is not the one the
 * name seems to give. checkExpName first looks for a platform that only case separates from
 * another experiment's. It then looks at names without "_" or beginning with it: meantPlatform
 * guesses the platform the name intends, and sharesPlatform finds a partner on the platform
 * actually taken. The verdict turns on whether the guess would pair with another experiment or
 * name a mapping column. Each call adds at most one problem to the report.
 */
#include "check/exp_name_check.hpp"

#include <algorithm>
#include <optional>

#include "check/case_fold.hpp"
#include "core/ids.hpp"

namespace check {
namespace {

std::string platformOf(const std::string& exp) { return core::platformFromExp(core::Exp(exp)).text(); }

// The platform the name seems to give where the tools take another: "HGU95Av2"
// for "HGU95Av2-siteA", "P1" for "_P1_a".
std::optional<std::string> meantPlatform(const std::string& exp) {
    if (exp.empty()) return std::nullopt;
    if (exp.front() == '_') {
        // Leading underscores are skipped and the rest is read as a name of its own, so "_P1_a"
        // gives "P1_a", whose platform is "P1". A name made only of underscores gives nothing.
        const std::size_t start = exp.find_first_not_of('_');
        if (start == std::string::npos) return std::nullopt;
        return platformOf(exp.substr(start));
    }
    // A "_" past the start means the tools already split the name there, so no other platform is
    // guessed.
    if (exp.find('_') != std::string::npos) return std::nullopt;
    const auto end = std::find_if(exp.begin(), exp.end(), [](char c) { return !isAsciiLetterOrDigit(c); });
    // Nothing is guessed when the name starts with a byte that is not a letter or digit, or is
    // letters and digits throughout, since its whole name is then already its platform.
    if (end == exp.begin() || end == exp.end()) return std::nullopt;
    return std::string(exp.begin(), end);
}

// Another experiment on the same platform, if any.
std::optional<std::string> sharesPlatform(const std::string& exp, const std::vector<std::string>& exps) {
    const std::string platform = platformOf(exp);
    for (const std::string& other : exps) {
        // The first match in `exps` order is returned, and `exp` itself is skipped by its text.
        if (other != exp && platformOf(other) == platform) return other;
    }
    return std::nullopt;
}

}  // namespace

void checkExpName(const std::string& expDir, const std::string& exp, bool holdsTestResults,
                  const std::vector<std::string>& exps, const std::function<bool(const std::string&)>& mappingHas,
                  Report& report) {
    const std::string platform = platformOf(exp);
    // Only an experiment alone on its exact platform is checked for case. One with a partner on
    // the same bytes is skipped here.
    if (holdsTestResults && !platform.empty() && !sharesPlatform(exp, exps)) {
        for (const std::string& other : exps) {
            const std::string otherPlatform = platformOf(other);
            // A platform equal after case folding but not byte for byte, such as "hgu95" against
            // "HGU95", ends the check with an error.
            if (otherPlatform != platform && foldedCase(otherPlatform) == foldedCase(platform)) {
                report.add(expDir, Severity::error,
                           "platform " + quotedCell(platform) + " differs from " + quotedCell(otherPlatform) +
                               " of experiment " + quotedCell(other) +
                               " only in case: the tools do not pair them; name their platforms alike");
                return;
            }
        }
    }
    const bool noSeparator = exp.find('_') == std::string::npos;
    // A name with an inner "_" and none leading is the platform_site form and gets no problem. An
    // empty name counts as having no separator, so front() is never reached on it.
    if (!noSeparator && exp.front() != '_') return;
    const std::string what =
        noSeparator ? "experiment name without \"_\": its platform is the whole name, " + quotedCell(platform)
                    : std::string("experiment name begins with \"_\": its platform is the empty name");
    if (!holdsTestResults) {
        report.add(expDir, Severity::warning, what + "; it holds no test result file, so no output changes");
        return;
    }
    // For example, "HGU95Av2-siteA" guesses "HGU95Av2". With "HGU95Av2_siteB" in the tree, that
    // experiment's platform equals the guess, and the name earns an error.
    if (const std::optional<std::string> meant = meantPlatform(exp); meant && *meant != platform) {
        for (const std::string& other : exps) {
            // A partner also counts when its own name makes the same guess, as "HGU95Av2-siteA"
            // and "HGU95Av2-siteB" do.
            if (other != exp && (platformOf(other) == *meant || meantPlatform(other) == meant)) {
                report.add(expDir, Severity::error,
                           what + ", so the tools do not pair it with experiment " + quotedCell(other) +
                               " as platform " + quotedCell(*meant) + "; name it platform_site");
                return;
            }
        }
        // With no partner, the guess still matters when the mapping file has a column of that
        // name.
        if (mappingHas(*meant)) {
            report.add(expDir, Severity::error,
                       what +
                           ", so tabulate and -compare_platforms_with_refseq_mapping do not read it with the "
                           "mapping file's column " +
                           quotedCell(*meant) + "; name it platform_site");
            return;
        }
    }
    // Otherwise only a warning, naming a partner on the taken platform when there is one.
    if (const std::optional<std::string> other = sharesPlatform(exp, exps)) {
        report.add(expDir, Severity::warning, what + ", as it is of experiment " + quotedCell(*other));
    } else {
        report.add(expDir, Severity::warning, what + ", and no other experiment is on it");
    }
}

}  // namespace check
