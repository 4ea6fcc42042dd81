#include "check/pairing_check.hpp"

#include <functional>
#include <set>
#include <vector>

#include "concord/pairing.hpp"

namespace check {
namespace {

using core::SampleComparison;
using Strategy = std::vector<concord::Pairing> (*)(const concord::Measures&, const core::Catalogue&);

// What a mode says of a comparison or an experiment that pairs with nothing.
struct Mode {
    const char* option;
    Strategy strategy;
    // Whether the comparison can take part in the mode at all.
    std::function<bool(const SampleComparison&)> takesPart;
    // Why none of an experiment's comparisons pairs.
    std::function<std::string(const core::Exp&)> whyExperiment;
    // Why this comparison does not pair.
    std::function<std::string(const SampleComparison&)> whyComparison;
};

std::string pairText(const SampleComparison& c) {
    return "normalization " + quotedCell(c.scNormMethod.text()) + " and sample pair " +
           quotedCell(core::samplePairText(c.scSamplePair));
}

std::string platformText(const core::Exp& exp) { return "platform " + quotedCell(core::platformFromExp(exp).text()); }

// Reports the comparisons of `mode` that take part but appear in no pairing:
// per experiment when none of its comparisons pairs, else per comparison.
void reportMode(const std::string& top, const core::Catalogue& catalogue, const Mode& mode, Report& report) {
    const concord::Measures oneMeasure{core::significanceMeasures().front()};
    std::set<const SampleComparison*> paired;
    for (const concord::Pairing& p : mode.strategy(oneMeasure, catalogue)) {
        paired.insert(p.comparison1);
        paired.insert(p.comparison2);
    }
    // The catalogue is ordered by experiment first, so an experiment's comparisons are adjacent.
    for (auto begin = catalogue.begin(); begin != catalogue.end();) {
        std::vector<const SampleComparison*> members, unpaired;
        auto end = begin;
        for (; end != catalogue.end() && end->scExp == begin->scExp; ++end) {
            if (!mode.takesPart(*end)) continue;
            members.push_back(&*end);
            if (!paired.contains(&*end)) unpaired.push_back(&*end);
        }
        const std::string prefix = std::string(mode.option) + ": ";
        if (!unpaired.empty() && unpaired.size() == members.size()) {
            report.add(
                top + "/" + begin->scExp.text(), Severity::warning,
                prefix + "no comparison of this experiment pairs with another: " + mode.whyExperiment(begin->scExp));
        } else {
            for (const SampleComparison* c : unpaired) {
                report.add(c->scFilePath, Severity::warning, prefix + "pairs with nothing: " + mode.whyComparison(*c));
            }
        }
        begin = end;
    }
}

}  // namespace

void reportUnpaired(const std::string& top, const core::Catalogue& catalogue, Report& report) {
    const auto byPlatform = core::sampleComparisonsByPlatform(catalogue);
    std::map<core::Platform, std::set<core::Exp>> expsOf;
    std::map<core::Exp, std::set<core::NormMethod>> methodsOf;
    for (const SampleComparison& c : catalogue) {
        expsOf[core::platformFromExp(c.scExp)].insert(c.scExp);
        methodsOf[c.scExp].insert(c.scNormMethod);
    }
    const auto all = [](const SampleComparison&) { return true; };

    reportMode(top, catalogue,
               Mode{"-compare_sites", concord::pairingsOfExpsWithinPlatforms, all,
                    [&](const core::Exp& exp) {
                        return expsOf[core::platformFromExp(exp)].size() == 1
                                   ? "it is the only experiment of " + platformText(exp)
                                   : "no other experiment of " + platformText(exp) +
                                         " has any of their normalizations and sample pairs";
                    },
                    [&](const SampleComparison& c) {
                        return "no other experiment of " + platformText(c.scExp) + " has " + pairText(c);
                    }},
               report);

    if (byPlatform.size() == 1) {
        report.add(top, Severity::warning,
                   "-compare_platforms_with_refseq_mapping pairs nothing: every experiment is on platform " +
                       quotedCell(byPlatform.begin()->first.text()));
    } else if (byPlatform.size() > 1) {
        // Only the first experiment of each platform takes part in this mode.
        const auto isFirst = [&](const SampleComparison& c) {
            return byPlatform.at(core::platformFromExp(c.scExp)).begin()->scExp == c.scExp;
        };
        reportMode(top, catalogue,
                   Mode{"-compare_platforms_with_refseq_mapping", concord::pairingsOfFirstExpsBetweenPlatforms, isFirst,
                        [](const core::Exp&) {
                            return std::string(
                                "the first experiment of no other platform has any of their "
                                "normalizations and sample pairs");
                        },
                        [](const SampleComparison& c) {
                            return "the first experiment of no other platform has " + pairText(c);
                        }},
                   report);
    }

    reportMode(top, catalogue,
               Mode{"-compare_normmethods", concord::pairingsOfNormMethodsWithinExps, all,
                    [&](const core::Exp& exp) {
                        return methodsOf[exp].size() == 1
                                   ? std::string("it has one normalization method only")
                                   : std::string("no sample pair of it occurs under two normalization methods");
                    },
                    [](const SampleComparison& c) {
                        return "no other normalization method of the experiment has sample pair " +
                               quotedCell(core::samplePairText(c.scSamplePair));
                    }},
               report);
}

}  // namespace check
