/*
 * Turns a pairing's four ranked lists into the null model's inputs, and reads the model's answers
 * back as table cells. pairingLists counts each list pair's lengths and shared keys once per
 * pairing. rowBaseline and significance then query the model at each n with those counts. They
 * turn expected counts and the band into percentages of 2n, and give the upper-tail probability
 * and fold.
 */
#include "chance/baseline.hpp"

#include <algorithm>
#include <vector>

namespace chance {
namespace {

// Divides by 2n before scaling, so a count of 30 at n = 50 gives 30 / 100 * 100 = 30.
double percentOf(double count, std::int64_t n) { return count / (2.0 * static_cast<double>(n)) * 100.0; }

std::int64_t length(const concord::RankedList& list) { return static_cast<std::int64_t>(list.size()); }

}  // namespace

std::int64_t sharedKeys(const concord::RankedList& a, const concord::RankedList& b) {
    // Sized to the largest key on either list plus one, so every gene indexes seen directly; two
    // empty lists give 0 and a shared count of 0.
    std::uint32_t universe = 0;
    for (const concord::RankedList* list : {&a, &b}) {
        for (std::size_t i = 0; i < list->size(); ++i) universe = std::max(universe, list->gene(i) + 1);
    }
    // 1: on a; 2: on both, counted.
    std::vector<std::uint8_t> seen(universe, 0);
    for (std::size_t i = 0; i < a.size(); ++i) seen[a.gene(i)] = 1;
    std::int64_t shared = 0;
    for (std::size_t i = 0; i < b.size(); ++i) {
        std::uint8_t& s = seen[b.gene(i)];
        // Only a key marked from a counts, and marking it 2 stops b's repeats from counting again:
        // a = {3, 3, 5}, b = {5, 5, 7} gives 1.
        if (s == 1) {
            s = 2;
            ++shared;
        }
    }
    return shared;
}

PairingLists pairingLists(const concord::RankedSides& r) {
    const auto pair = [](const concord::RankedList& a, const concord::RankedList& b) {
        return ListPair{length(a), length(b), sharedKeys(a, b)};
    };
    return {pair(r.u1, r.u2), pair(r.d1, r.d2), pair(r.u1, r.d2), pair(r.d1, r.u2)};
}

RowBaseline rowBaseline(const PairingLists& lists, std::int64_t n) {
    const double same = sharedCountMoments(lists.uu, n).mean + sharedCountMoments(lists.dd, n).mean;
    const double opposite = sharedCountMoments(lists.ud, n).mean + sharedCountMoments(lists.du, n).mean;
    const Band band = sameDirectionBand(lists.uu, lists.dd, n);
    return {percentOf(same, n), percentOf(opposite, n), percentOf(static_cast<double>(band.low), n),
            percentOf(static_cast<double>(band.high), n)};
}

Significance significance(const PairingLists& lists, std::int64_t n, std::int64_t observedSame) {
    const double expected = sharedCountMoments(lists.uu, n).mean + sharedCountMoments(lists.dd, n).mean;
    return {logUpperTail(lists.uu, lists.dd, n, observedSame), static_cast<double>(observedSame) / expected};
}

}  // namespace chance
