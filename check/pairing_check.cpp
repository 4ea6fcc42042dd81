#include "check/pairing_check.hpp"

#include <functional>
#include <map>
#include <set>
#include <vector>

#include "check/near_miss.hpp"
#include "concord/pairing.hpp"

namespace check {
namespace {

using core::SampleComparison;
using Strategy = std::vector<concord::Pairing> (*)(const concord::Measures&, const core::Catalogue&);

// How a mode pairs: within groups (a platform's experiments, the platforms'
// first experiments, an experiment's normalizations), a comparison of one
// unit of the group with the other units' comparisons of the same key.
struct Mode {
    const char* option;
    Strategy strategy;
    bool keyHasMethod;  // the key is normalization and sample pair, else sample pair alone
    // Whether the comparison can take part in the mode at all.
    std::function<bool(const SampleComparison&)> takesPart;
    std::function<std::string(const SampleComparison&)> groupOf;
    std::function<std::string(const SampleComparison&)> unitOf;
    // The unit for a message: `experiment "P1_a"`.
    std::function<std::string(const SampleComparison&)> unitText;
    // The problem of a group whose units pair nothing at all: where, and
    // what it is (`what` followed by ": concord writes no row for it").
    std::function<std::string(const SampleComparison&)> groupPath;
    std::function<std::string(const SampleComparison&, const std::set<std::string>& units)> groupWhat;
    // Why none of an experiment's comparisons pairs, or this comparison.
    std::function<std::string(const core::Exp&)> whyExperiment;
    std::function<std::string(const SampleComparison&)> whyComparison;
};

std::string pairText(const SampleComparison& c) {
    return "normalization " + quotedCell(c.scNormMethod.text()) + " and sample pair " +
           quotedCell(core::samplePairText(c.scSamplePair));
}

std::string platformText(const core::Exp& exp) { return "platform " + quotedCell(core::platformFromExp(exp).text()); }

std::string quotedList(const std::set<std::string>& names) {
    std::string list;
    for (const std::string& name : names) list += (list.empty() ? "" : ", ") + quotedCell(name);
    return list;
}

// A comparison's name as the mode matches it.
std::string exactKey(const SampleComparison& c, bool withMethod) {
    return (withMethod ? c.scNormMethod.text() + '\0' : std::string()) + core::samplePairText(c.scSamplePair);
}

struct NearMiss {
    const SampleComparison* other;
    std::string difference;
};

// What the mode does with each comparison that takes part.
class ModePairing {
public:
    ModePairing(const core::Catalogue& catalogue, const Mode& mode) : mode_(mode) {
        const concord::Measures oneMeasure{core::significanceMeasures().front()};
        for (const concord::Pairing& p : mode.strategy(oneMeasure, catalogue)) {
            paired_.insert(p.comparison1);
            paired_.insert(p.comparison2);
        }
        std::map<std::string, std::set<std::string>> keysOfUnit;
        std::map<std::pair<std::string, std::string>, std::vector<const SampleComparison*>> byNearMissKey;
        for (const SampleComparison& c : catalogue) {
            if (!mode.takesPart(c)) continue;
            Group& group = groups_[mode.groupOf(c)];
            group.units.insert(mode.unitOf(c));
            group.anyPaired = group.anyPaired || paired_.contains(&c);
            keysOfUnit[mode.unitOf(c)].insert(exactKey(c, mode.keyHasMethod));
            byNearMissKey[{mode.groupOf(c), nearMissKey(c, mode.keyHasMethod)}].push_back(&c);
        }
        // A near miss of an unpaired comparison: a comparison of another
        // unit of its group, named alike but for case, suffix or order, of
        // whose name the unpaired one's unit has no comparison (else the
        // unit merely lacks a comparison, like an extra y_vs_x beside x_vs_y).
        for (const auto& [key, comparisons] : byNearMissKey) {
            for (const SampleComparison* c : comparisons) {
                if (paired_.contains(c)) continue;
                for (const SampleComparison* other : comparisons) {
                    if (mode.unitOf(*other) == mode.unitOf(*c) ||
                        keysOfUnit[mode.unitOf(*c)].contains(exactKey(*other, mode.keyHasMethod)))
                        continue;
                    if (auto difference = nearMiss(*c, *other, mode.keyHasMethod)) {
                        nearMisses_.emplace(c, NearMiss{other, std::move(*difference)});
                        break;
                    }
                }
            }
        }
    }

    bool paired(const SampleComparison& c) const { return paired_.contains(&c); }
    const NearMiss* nearMissOf(const SampleComparison& c) const {
        const auto found = nearMisses_.find(&c);
        return found == nearMisses_.end() ? nullptr : &found->second;
    }
    // "A plausible empty answer": several units, and not one comparison pairs.
    bool pairsNothing(const SampleComparison& c) const {
        const Group& group = groups_.at(mode_.groupOf(c));
        return group.units.size() > 1 && !group.anyPaired;
    }
    const std::set<std::string>& unitsOf(const SampleComparison& c) const { return groups_.at(mode_.groupOf(c)).units; }

    // `; likely cause: ... (experiment "P1_b" and experiment "P1_a")`.
    std::string cause(const SampleComparison& c) const {
        const NearMiss* miss = nearMissOf(c);
        return "likely cause: " + miss->difference + " (" + mode_.unitText(c) + " and " + mode_.unitText(*miss->other) +
               ")";
    }

private:
    struct Group {
        std::set<std::string> units;
        bool anyPaired = false;
    };
    const Mode& mode_;
    std::set<const SampleComparison*> paired_;
    std::map<std::string, Group> groups_;
    std::map<const SampleComparison*, NearMiss> nearMisses_;
};

// Reports the comparisons of `mode` that take part but appear in no pairing.
// A group of several units that pairs nothing at all is an error, reported
// once with its likely cause; otherwise an experiment none of whose
// comparisons pairs is reported once, else each comparison that pairs with
// nothing; an error where a near miss shows the names were meant to pair.
void reportMode(const std::string& top, const core::Catalogue& catalogue, const Mode& mode, Report& report) {
    const ModePairing pairing(catalogue, mode);
    const std::string prefix = std::string(mode.option) + ": ";
    std::set<std::string> groupsReported;
    // The catalogue is ordered by experiment first, so an experiment's comparisons are adjacent.
    for (auto begin = catalogue.begin(); begin != catalogue.end();) {
        std::vector<const SampleComparison*> members, unpaired;
        auto end = begin;
        for (; end != catalogue.end() && end->scExp == begin->scExp; ++end) {
            if (!mode.takesPart(*end)) continue;
            members.push_back(&*end);
            if (!pairing.paired(*end)) unpaired.push_back(&*end);
        }
        const auto firstNearMiss = [&]() -> const SampleComparison* {
            for (const SampleComparison* c : unpaired) {
                if (pairing.nearMissOf(*c) != nullptr) return c;
            }
            return nullptr;
        };
        if (!members.empty() && pairing.pairsNothing(*members.front())) {
            const SampleComparison& first = *members.front();
            if (groupsReported.insert(mode.groupOf(first)).second) {
                const SampleComparison* missed = firstNearMiss();
                report.add(
                    mode.groupPath(first), Severity::error,
                    mode.groupWhat(first, pairing.unitsOf(first)) + ": concord writes no row for it; " +
                        (missed != nullptr ? pairing.cause(*missed)
                                           : std::string("no two of them have a ") +
                                                 (mode.keyHasMethod ? "normalization and sample pair" : "sample pair") +
                                                 " in common"));
            }
        } else if (!unpaired.empty() && unpaired.size() == members.size()) {
            const SampleComparison* missed = firstNearMiss();
            const std::string text = prefix + "no comparison of this experiment pairs with another: ";
            if (missed != nullptr) {
                report.add(top + "/" + begin->scExp.text(), Severity::error, text + pairing.cause(*missed));
            } else {
                report.add(top + "/" + begin->scExp.text(), Severity::warning, text + mode.whyExperiment(begin->scExp));
            }
        } else {
            for (const SampleComparison* c : unpaired) {
                if (pairing.nearMissOf(*c) != nullptr) {
                    report.add(c->scFilePath, Severity::error, prefix + "pairs with nothing: " + pairing.cause(*c));
                } else {
                    report.add(c->scFilePath, Severity::warning,
                               prefix + "pairs with nothing: " + mode.whyComparison(*c));
                }
            }
        }
        begin = end;
    }
}

std::string platformOf(const SampleComparison& c) { return core::platformFromExp(c.scExp).text(); }
std::string expOf(const SampleComparison& c) { return c.scExp.text(); }
std::string experimentText(const SampleComparison& c) { return "experiment " + quotedCell(c.scExp.text()); }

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
    const auto atTop = [&](const SampleComparison&) { return top; };

    reportMode(top, catalogue,
               Mode{"-compare_sites", concord::pairingsOfExpsWithinPlatforms, true, all, platformOf, expOf,
                    experimentText, atTop,
                    [](const SampleComparison& c, const std::set<std::string>& exps) {
                        return "-compare_sites pairs nothing of " + platformText(c.scExp) + " (experiments " +
                               quotedList(exps) + ")";
                    },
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
        reportMode(
            top, catalogue,
            Mode{"-compare_platforms_with_refseq_mapping", concord::pairingsOfFirstExpsBetweenPlatforms, true, isFirst,
                 [](const SampleComparison&) { return std::string(); }, platformOf, experimentText, atTop,
                 [](const SampleComparison&, const std::set<std::string>& platforms) {
                     return "-compare_platforms_with_refseq_mapping pairs nothing of the first experiments "
                            "of platforms " +
                            quotedList(platforms);
                 },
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
               Mode{"-compare_normmethods", concord::pairingsOfNormMethodsWithinExps, false, all, expOf,
                    [](const SampleComparison& c) { return c.scNormMethod.text(); },
                    [](const SampleComparison& c) { return "normalization " + quotedCell(c.scNormMethod.text()); },
                    [&](const SampleComparison& c) { return top + "/" + c.scExp.text(); },
                    [](const SampleComparison&, const std::set<std::string>& methods) {
                        return "-compare_normmethods pairs nothing of this experiment (normalizations " +
                               quotedList(methods) + ")";
                    },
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
