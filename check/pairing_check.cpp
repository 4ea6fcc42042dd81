#include "check/pairing_check.hpp"

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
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
    // Where the mode takes part of a group only (the first experiment of a
    // platform): the likely cause (`likely cause: ...`) of an experiment's
    // pairing nothing where another of its unit would pair, if any.
    std::function<std::optional<std::string>(const core::Exp&)> dropCause = nullptr;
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

// Pairings that names made alike would give and the mode does not, between
// comparisons that each pair with something else (so that nothing else
// reports them): `at` and the other units that name its comparison apart.
struct LostPairings {
    const SampleComparison* at;
    std::vector<const SampleComparison*> missed;  // one comparison of each other unit it does not pair with
    std::size_t pairsLost;                        // pairs of units of the group that lose the pairing
};

// What the mode does with each comparison that takes part.
class ModePairing {
public:
    ModePairing(const core::Catalogue& catalogue, const Mode& mode) : mode_(mode) {
        const concord::Measures oneMeasure{core::significanceMeasures().front()};
        std::map<const SampleComparison*, std::set<const SampleComparison*>> partners;
        for (const concord::Pairing& p : mode.strategy(oneMeasure, catalogue)) {
            paired_.insert(p.comparison1);
            paired_.insert(p.comparison2);
            partners[p.comparison1].insert(p.comparison2);
            partners[p.comparison2].insert(p.comparison1);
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
            findLost(comparisons, partners);
        }
    }

    bool paired(const SampleComparison& c) const { return paired_.contains(&c); }
    const std::vector<LostPairings>& lost() const { return lost_; }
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

    // The comparisons of one group with one near-miss key, in catalogue
    // order: two units that both have such comparisons, all paired, would
    // pair if their names were made alike; where none of the one's pairs
    // with any of the other's, the pairing is lost to the names. (Where one
    // of them pairs with nothing, it is reported as such, with its near miss.)
    void findLost(const std::vector<const SampleComparison*>& comparisons,
                  const std::map<const SampleComparison*, std::set<const SampleComparison*>>& partners) {
        std::vector<std::string> units;  // in the order of their first comparison
        std::map<std::string, std::vector<const SampleComparison*>> ofUnit;
        for (const SampleComparison* c : comparisons) {
            const std::string unit = mode_.unitOf(*c);
            if (!ofUnit.contains(unit)) units.push_back(unit);
            ofUnit[unit].push_back(c);
        }
        const auto allPaired = [&](const std::string& unit) {
            const auto& cs = ofUnit.at(unit);
            return std::all_of(cs.begin(), cs.end(), [&](const SampleComparison* c) { return paired_.contains(c); });
        };
        const auto pairs = [&](const std::string& u, const std::string& v) {
            for (const SampleComparison* c : ofUnit.at(u)) {
                const auto found = partners.find(c);
                if (found == partners.end()) continue;
                for (const SampleComparison* d : ofUnit.at(v)) {
                    if (found->second.contains(d)) return true;
                }
            }
            return false;
        };
        std::map<std::string, std::vector<std::string>> lostWith;  // by unit, in unit order
        std::size_t pairsLost = 0;
        for (std::size_t i = 0; i < units.size(); ++i) {
            if (!allPaired(units[i])) continue;
            for (std::size_t j = i + 1; j < units.size(); ++j) {
                if (!allPaired(units[j]) || pairs(units[i], units[j])) continue;
                ++pairsLost;
                lostWith[units[i]].push_back(units[j]);
                lostWith[units[j]].push_back(units[i]);
            }
        }
        if (pairsLost == 0) return;
        for (const SampleComparison* c : comparisons) {
            const auto found = lostWith.find(mode_.unitOf(*c));
            if (found == lostWith.end()) continue;
            LostPairings lost{c, {}, pairsLost};
            for (const std::string& other : found->second) lost.missed.push_back(ofUnit.at(other).front());
            lost_.push_back(std::move(lost));
            return;
        }
    }

    const Mode& mode_;
    std::set<const SampleComparison*> paired_;
    std::map<std::string, Group> groups_;
    std::map<const SampleComparison*, NearMiss> nearMisses_;
    std::vector<LostPairings> lost_;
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
                std::optional<std::string> cause =
                    missed != nullptr ? std::optional(pairing.cause(*missed)) : std::nullopt;
                if (!cause && mode.dropCause) {
                    // Any experiment of the group that keeps its unit out.
                    for (const SampleComparison& c : catalogue) {
                        if (mode.takesPart(c) && mode.groupOf(c) == mode.groupOf(first) &&
                            (cause = mode.dropCause(c.scExp)))
                            break;
                    }
                }
                report.add(mode.groupPath(first), Severity::error,
                           mode.groupWhat(first, pairing.unitsOf(first)) + ": concord writes no row for it; " +
                               cause.value_or(std::string("no two of them have a ") +
                                              (mode.keyHasMethod ? "normalization and sample pair" : "sample pair") +
                                              " in common"));
            }
        } else if (!unpaired.empty() && unpaired.size() == members.size()) {
            const SampleComparison* missed = firstNearMiss();
            const std::string text = prefix + "no comparison of this experiment pairs with another: ";
            const std::optional<std::string> dropped =
                missed == nullptr && mode.dropCause ? mode.dropCause(begin->scExp) : std::nullopt;
            if (missed != nullptr) {
                report.add(top + "/" + begin->scExp.text(), Severity::error, text + pairing.cause(*missed));
            } else if (dropped) {
                report.add(top + "/" + begin->scExp.text(), Severity::error, text + *dropped);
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
    for (const LostPairings& lost : pairing.lost()) {
        std::string units;
        for (const SampleComparison* other : lost.missed)
            units += (units.empty() ? "" : " or ") + mode.unitText(*other);
        const SampleComparison& example = *lost.missed.front();
        report.add(lost.at->scFilePath, Severity::error,
                   prefix + "does not pair with " + units + ", which name" + (lost.missed.size() == 1 ? "s" : "") +
                       " it otherwise (" + std::to_string(lost.pairsLost) + " pairing" +
                       (lost.pairsLost == 1 ? "" : "s") +
                       " lost in all); likely cause: " + nearMiss(*lost.at, example, mode.keyHasMethod).value_or("") +
                       " (" + mode.unitText(*lost.at) + " and " + mode.unitText(example) + ")");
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
        std::map<std::string, std::vector<const SampleComparison*>> byExactKey;
        for (const SampleComparison& c : catalogue) byExactKey[exactKey(c, true)].push_back(&c);
        // An experiment that sorts first on its platform and pairs nothing
        // keeps the whole platform out, where another experiment of the
        // platform has a comparison of another platform.
        const auto dropCause = [&](const core::Exp& first) -> std::optional<std::string> {
            const core::Platform platform = core::platformFromExp(first);
            for (const SampleComparison& c : byPlatform.at(platform)) {
                if (c.scExp == first) continue;
                for (const SampleComparison* d : byExactKey.at(exactKey(c, true))) {
                    if (core::platformFromExp(d->scExp) == platform) continue;
                    return "likely cause: experiment " + quotedCell(first.text()) + " sorts first on " +
                           platformText(first) +
                           ", and concord compares a platform through its first experiment alone: experiment " +
                           quotedCell(c.scExp.text()) + " has " + pairText(c) + ", as experiment " +
                           quotedCell(d->scExp.text()) + " has";
                }
            }
            return std::nullopt;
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
                 },
                 dropCause},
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
