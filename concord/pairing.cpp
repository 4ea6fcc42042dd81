/*
 * Builds, for each comparison mode, the list of pairings to compare. In three modes these are
 * pairs of catalogue comparisons accepted by the mode's rule, each crossed with every measure; in
 * the measures mode they are pairs of measures on one comparison. Every Pairing holds pointers
 * into `measures` and the catalogue, so both must outlive the result. Output follows group key
 * order, then the pair helper's order within each group.
 */
#include "concord/pairing.hpp"

#include <map>

#include "core/pairs.hpp"

namespace concord {
namespace {

using core::SampleComparison;
using Comparisons = std::vector<const SampleComparison*>;

// Appends the six pairings (m, a, m, b) of a kept comparison pair.
void expandByMeasures(const Measures& measures, const SampleComparison* a, const SampleComparison* b,
                      std::vector<Pairing>& out) {
    // Both sides of each pairing use the same measure, so only the comparisons vary.
    for (const core::SigMeasure& m : measures) out.push_back(Pairing{&m, a, &m, b});
}

// The occurrence-order pairs of `comparisons` that `keep` accepts, expanded.
template <class Keep>
void pairWithin(const Measures& measures, const Comparisons& comparisons, Keep keep, std::vector<Pairing>& out) {
    core::forEachOccurrenceOrderPair(comparisons, [&](const SampleComparison* a, const SampleComparison* b) {
        if (keep(*a, *b)) expandByMeasures(measures, a, b, out);
    });
}

// Groups in ascending key order, each holding its comparisons in catalogue order.
template <class Key, class KeyOf>
std::map<Key, Comparisons> groupBy(const core::Catalogue& catalogue, KeyOf keyOf) {
    std::map<Key, Comparisons> groups;
    // operator[] creates a group the first time a key is seen; the map orders keys by Key's
    // ordering.
    for (const SampleComparison& c : catalogue) groups[keyOf(c)].push_back(&c);
    return groups;
}

core::Platform platformOf(const SampleComparison& c) { return core::platformFromExp(c.scExp); }

}  // namespace

std::vector<Pairing> pairingsOfExpsWithinPlatforms(const Measures& measures, const core::Catalogue& catalogue) {
    std::vector<Pairing> pairings;
    for (const auto& [platform, comparisons] : groupBy<core::Platform>(catalogue, platformOf)) {
        pairWithin(
            measures, comparisons,
            [](const SampleComparison& a, const SampleComparison& b) {
                // Within one platform, a pair is kept only when the normalization method and the
                // sample pair match.
                return a.scNormMethod == b.scNormMethod && a.scSamplePair == b.scSamplePair;
            },
            pairings);
    }
    return pairings;
}

std::vector<Pairing> pairingsOfFirstExpsBetweenPlatforms(const Measures& measures, const core::Catalogue& catalogue) {
    std::map<core::Platform, core::Exp> firstExp;
    // try_emplace keeps the first experiment seen for each platform, in catalogue order.
    for (const SampleComparison& c : catalogue) firstExp.try_emplace(platformOf(c), c.scExp);
    // at() finds every platform, since each comparison's platform was inserted above.
    const auto isFirst = [&](const SampleComparison& c) { return firstExp.at(platformOf(c)) == c.scExp; };
    // Only comparisons of first experiments can be kept, so the others are
    // left out before forming the (quadratic) pairs; the order is unchanged.
    Comparisons firsts;
    for (const SampleComparison& c : catalogue) {
        if (isFirst(c)) firsts.push_back(&c);
    }
    std::vector<Pairing> pairings;
    pairWithin(
        measures, firsts,
        [](const SampleComparison& a, const SampleComparison& b) {
            // The platform test is still needed: firsts holds every comparison of each first
            // experiment, so two of the same platform can meet.
            return platformOf(a) != platformOf(b) && a.scNormMethod == b.scNormMethod &&
                   a.scSamplePair == b.scSamplePair;
        },
        pairings);
    return pairings;
}

std::vector<Pairing> pairingsOfNormMethodsWithinExps(const Measures& measures, const core::Catalogue& catalogue) {
    std::vector<Pairing> pairings;
    for (const auto& [exp, comparisons] :
         groupBy<core::Exp>(catalogue, [](const SampleComparison& c) { return c.scExp; })) {
        pairWithin(
            measures, comparisons,
            [](const SampleComparison& a, const SampleComparison& b) {
                // Within one experiment, kept pairs differ in normalization method but share the
                // sample pair.
                return a.scNormMethod != b.scNormMethod && a.scSamplePair == b.scSamplePair;
            },
            pairings);
    }
    return pairings;
}

std::vector<Pairing> pairingsOfSigMeasuresForEachFixedSampleComparison(const Measures& measures,
                                                                       const core::Catalogue& catalogue) {
    // The pair helper takes a vector of pointers, and these point into measures.
    std::vector<const core::SigMeasure*> measurePointers;
    for (const core::SigMeasure& m : measures) measurePointers.push_back(&m);
    std::vector<Pairing> pairings;
    for (const SampleComparison& c : catalogue) {
        core::forEachOccurrenceOrderPair(measurePointers, [&](const core::SigMeasure* m1, const core::SigMeasure* m2) {
            // Both sides name comparison c, so only the measures vary.
            pairings.push_back(Pairing{m1, &c, m2, &c});
        });
    }
    return pairings;
}

}  // namespace concord
