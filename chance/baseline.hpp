// The chance baseline of one pairing's rows: the list pairs of its four
// ranked lists, and at each n the expected percentages, the band of POG and
// the significance of the observed same-direction count.
#pragma once

#include <cstdint>

#include "chance/null_model.hpp"
#include "concord/overlap.hpp"

namespace chance {

// The number of distinct gene keys on both lists. A key repeated within a
// list (several spots of one gene) counts once.
std::int64_t sharedKeys(const concord::RankedList& a, const concord::RankedList& b);

// uu from (U1, U2), dd from (D1, D2), ud from (U1, D2), du from (D1, U2).
struct PairingLists {
    ListPair uu, dd, ud, du;
};
PairingLists pairingLists(const concord::RankedSides& ranked);

// Percentages of 2n, each computed as concord computes POG: quotient first,
// then times 100.
struct RowBaseline {
    double expectedPOG, expectedPAG, pogLow95, pogHigh95;
};
RowBaseline rowBaseline(const PairingLists& lists, std::int64_t n);

struct Significance {
    double logPValue;  // ln P(UU + DD >= observed)
    double fold;       // observed UU + DD over its expectation
};
Significance significance(const PairingLists& lists, std::int64_t n, std::int64_t observedSame);

}  // namespace chance
