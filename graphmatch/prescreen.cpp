// Code and degree tallies of the query, compared with each target's.
#include "prescreen.hpp"

#include <algorithm>

#include "kit/lanes.hpp"
#include "policies.hpp"

namespace graphmatch {
namespace {

// The same few facts from an editor and from a compact graph.
std::uint8_t atomCode(const kit::ARGEdit& m, std::size_t i) { return codeOf(m.nodeAttrs()[i]); }
std::uint8_t atomCode(const kit::Graph& m, std::size_t i) { return codeOf(m.nodeAttr(static_cast<kit::NodeId>(i))); }
std::uint32_t outDegree(const kit::ARGEdit& m, std::size_t i) { return m.outDegree(static_cast<kit::NodeId>(i)); }
std::uint32_t outDegree(const kit::Graph& m, std::size_t i) { return m.outDegree(static_cast<kit::NodeId>(i)); }
// The reader's degree per atom counts the bonds that name it, one per bond. That equals the
// out-degree the graph and editor report when every bond is a pair of edges, one each way.
std::uint8_t atomCode(const MoleculeArrays& m, std::size_t i) { return codeOf(m.atomCodes[i]); }
std::uint32_t outDegree(const MoleculeArrays& m, std::size_t i) { return m.degrees[i]; }

// Calls visit(index, atom, atom, code) once per bond: on its edge from the lower to the
// higher atom.
template <class Visit>
void forEachBond(const kit::ARGEdit& m, Visit visit) {
    // Each bond is visited once, on its edge from the lower atom to the higher one. An edge from
    // an atom to itself is never visited. The index passed on is the edge's position, which is
    // only used to pick the even or the odd tally.
    const std::span<const kit::Edge> edges = m.edges();
    for (std::size_t e = 0; e < edges.size(); ++e) {
        if (edges[e].to > edges[e].from) visit(e, edges[e].from, edges[e].to, codeOf(edges[e].attr));
    }
}

template <class Visit>
void forEachBond(const kit::Graph& m, Visit visit) {
    for (std::size_t n = 0; n < m.nodeCount(); ++n) {
        const auto from = static_cast<kit::NodeId>(n);
        // Out-edges of a node occupy the slots from outBegin up to outBegin plus outDegree. The
        // slot index goes to visit as the bond's position.
        for (std::uint32_t s = m.outBegin(from), end = s + m.outDegree(from); s != end; ++s) {
            if (m.outNode(s) > from) visit(s, from, m.outNode(s), codeOf(m.outAttr(s)));
        }
    }
}

// At least as many bonds as forEachBond visits.
std::size_t bondBound(const kit::ARGEdit& m) { return m.edges().size(); }
std::size_t bondBound(const kit::Graph& m) { return m.edgeCount(); }
std::size_t bondBound(const MoleculeArrays& m) { return m.bondCodes.size(); }

using kit::lanesMet;

template <class Visit>
void forEachBond(const MoleculeArrays& m, Visit visit) {
    // The two ends are passed in stored order, not sorted. bondKey orders the atom slots itself,
    // so a bond reads the same either way round.
    for (std::size_t k = 0; k < m.bondCodes.size(); ++k)
        visit(k, m.ends[2 * k], m.ends[2 * k + 1], codeOf(m.bondCodes[k]));
}

}  // namespace

void Prescreen::Needs::add(std::size_t key) {
    // Slot 0 is reserved on the first add, so real keys start at slot 1. For example, adding keys
    // 6, 6 and 8 gives least = [0, 2, 1], slotOf[6] = 1, slotOf[8] = 2, and a tally of 6 zeros.
    if (least.empty()) least.push_back(0);
    if (slotOf[key] == 0) {
        slotOf[key] = static_cast<std::uint16_t>(least.size());  // at most kMaxBondKeys keys: the slots fit
        least.push_back(0);
    }
    ++least[slotOf[key]];
    tally.assign(2 * least.size(), 0);
}

bool Prescreen::Needs::met() const {
    const std::size_t odd = least.size();  // the odd positions' tally follows the even one's
    // Slot 0 holds the target's keys that the query never uses, so it is not checked.
    for (std::size_t s = 1; s < odd; ++s) {
        if (tally[s] + tally[odd + s] < least[s]) return false;
    }
    return true;
}

template <class Molecule>
void Prescreen::init(const Molecule& query) {
    atoms_ = query.nodeCount();
    for (std::size_t n = 0; n < atoms_; ++n) {
        atomCodes_.add(atomCode(query, n));
        const std::uint32_t degree = outDegree(query, n);
        if (degree >= degreeLeast_.size()) degreeLeast_.resize(degree + 1, 0);
        // An atom of degree k adds one to entries 1..k, so entry d counts atoms of degree d or
        // more. For example, degrees 1 and 3 give [0, 2, 1, 1].
        for (std::uint32_t d = 1; d <= degree; ++d) ++degreeLeast_[d];
    }
    forEachBond(query, [&](std::size_t, kit::NodeId, kit::NodeId, std::uint8_t code) { bondCodes_.add(code); });
    degreeTally_.assign(2 * degreeLeast_.size(), 0);
    atomSlots_ = atomCodes_.least.size();
    bondSlots_ = bondCodes_.least.size();
    // Keys by atom classes are only built when the query has at least one bond and the key space
    // is small enough. For example, 5 atom codes and 2 bond codes give 6 * 6 * 3 = 108 keys.
    if (bondSlots_ > 1 && atomSlots_ * atomSlots_ * bondSlots_ <= kMaxBondKeys) {
        bonds_ = Needs(atomSlots_ * atomSlots_ * bondSlots_);
        forEachBond(query, [&](std::size_t, kit::NodeId a, kit::NodeId b, std::uint8_t code) {
            bonds_.add(bondKey(atomCodes_.slotOf[atomCode(query, a)], atomCodes_.slotOf[atomCode(query, b)], code));
        });
    }
    initPacked();
}

void Prescreen::initPacked() {
    const Needs& bondNeeds = bonds_.least.empty() ? bondCodes_ : bonds_;
    const auto slots = [](const Needs& needs) { return needs.least.empty() ? 0 : needs.least.size() - 1; };
    // More slots than lanes, or a degree above the lane count, leaves the packed form unused. The
    // screen then always takes the slot tallies.
    if (slots(atomCodes_) > kit::kLanes || degreeLeast_.size() - 1 > kit::kLanes || slots(bondNeeds) > kit::kLanes)
        return;
    // The lane of slot s (s >= 1) is lane s - 1; slot 0 has none.
    const auto lane = [](std::size_t s) { return s == 0 ? std::uint64_t{0} : kit::laneOne(s - 1); };
    const auto need = [&](const std::vector<std::uint32_t>& least, std::uint64_t& word) {
        for (std::size_t s = 1; s < least.size(); ++s) {
            if (least[s] > kPackedMax) return false;
            // Each slot's need is multiplied into its own lane. A need above kPackedMax abandons
            // packing, because it could not fit in a lane.
            word += least[s] * lane(s);
        }
        return true;
    };
    if (!need(atomCodes_.least, packed_.atomNeed) || !need(degreeLeast_, packed_.degreeNeed) ||
        !need(bondNeeds.least, packed_.bondNeed)) {
        return;
    }
    // Codes the query lacks have slot 0 and add nothing.
    for (std::size_t code = 0; code < 256; ++code) packed_.atomAdd[code] = lane(atomCodes_.slotOf[code]);
    packed_.degreeAdd.assign(degreeLeast_.size(), 0);
    // Each entry is the one before plus its own lane. So degree 3 adds one to the lanes for
    // degrees 1, 2 and 3, which mirrors degreeLeast_.
    for (std::size_t d = 1; d < degreeLeast_.size(); ++d) packed_.degreeAdd[d] = packed_.degreeAdd[d - 1] + lane(d);
    packed_.bondAdd.resize(bondNeeds.slotOf.size());
    for (std::size_t key = 0; key < bondNeeds.slotOf.size(); ++key) packed_.bondAdd[key] = lane(bondNeeds.slotOf[key]);
    packed_.usable = true;
}

template <class Molecule>
bool Prescreen::screenPacked(const Molecule& target) const {
    const auto top = static_cast<std::uint32_t>(degreeLeast_.size() - 1);
    std::uint64_t atoms = 0, degrees = 0;
    for (std::size_t i = 0; i < target.nodeCount(); ++i) {
        // Clamping to the top degree keeps the index inside degreeAdd. Higher degrees still count
        // toward every lane.
        atoms += packed_.atomAdd[atomCode(target, i)];
        degrees += packed_.degreeAdd[std::min(outDegree(target, i), top)];
    }
    // screen only comes here when the target's atoms and bond bound are at most kPackedMax. Each
    // lane's sum therefore stays within its bits.
    if (!lanesMet(atoms, packed_.atomNeed) || !lanesMet(degrees, packed_.degreeNeed)) return false;
    // A query with no bonds has nothing left to test.
    if (bondSlots_ <= 1) return true;
    std::uint64_t bonds = 0;
    if (bonds_.least.empty()) {
        forEachBond(target,
                    [&](std::size_t, kit::NodeId, kit::NodeId, std::uint8_t code) { bonds += packed_.bondAdd[code]; });
    } else {
        const std::uint16_t* const atomSlot = atomCodes_.slotOf.data();
        forEachBond(target, [&](std::size_t, kit::NodeId a, kit::NodeId b, std::uint8_t code) {
            bonds += packed_.bondAdd[bondKey(atomSlot[atomCode(target, a)], atomSlot[atomCode(target, b)], code)];
        });
    }
    return lanesMet(bonds, packed_.bondNeed);
}

template <class Molecule>
bool Prescreen::screen(const Molecule& target) {
    const std::size_t n = target.nodeCount();
    // A target with fewer atoms cannot hold the query. A query without atoms passes every target.
    if (n < atoms_) return false;
    if (atoms_ == 0) return true;
    // The packed form needs its tables built and a target small enough for every lane.
    if (packed_.usable && n <= kPackedMax && bondBound(target) <= kPackedMax) return screenPacked(target);

    // Two tallies, for even and odd positions, halve the chains of increments to one
    // counter (most atoms share a code and a degree), which otherwise set the pace.
    atomCodes_.clearTally();
    std::fill(degreeTally_.begin(), degreeTally_.end(), 0);
    const auto top = static_cast<std::uint32_t>(degreeLeast_.size() - 1);
    std::uint32_t* const atomTally = atomCodes_.tally.data();
    std::uint32_t* const degreeTally = degreeTally_.data();
    const std::size_t atomStride = atomCodes_.least.size(), degreeStride = degreeLeast_.size();
    for (std::size_t i = 0; i < n; ++i) {
        ++atomTally[(i & 1) * atomStride + atomCodes_.slotOf[atomCode(target, i)]];
        // Degrees above the query's top share the top bucket, so that bucket already means "top or
        // more".
        ++degreeTally[(i & 1) * degreeStride + std::min(outDegree(target, i), top)];
    }
    if (!atomCodes_.met()) return false;

    // For every degree d, as many target atoms of degree >= d as the query has.
    std::uint32_t atLeast = 0;
    // The walk runs from the top degree down, adding each bucket, so atLeast is the count of
    // target atoms of degree d or more. For example, buckets [-, 1, 0, 2] give 2 at d = 3, then 2
    // and 3.
    for (std::uint32_t d = top; d > 0; --d) {
        atLeast += degreeTally[d] + degreeTally[degreeStride + d];
        if (atLeast < degreeLeast_[d]) return false;
    }

    if (bondSlots_ <= 1) return true;
    if (bonds_.least.empty()) {
        bondCodes_.clearTally();
        std::uint32_t* const bondTally = bondCodes_.tally.data();
        // Tallying by bond code alone is used when the query has too many bond keys.
        forEachBond(target, [&](std::size_t i, kit::NodeId, kit::NodeId, std::uint8_t code) {
            ++bondTally[(i & 1) * bondSlots_ + bondCodes_.slotOf[code]];
        });
        return bondCodes_.met();
    }
    // Bonds by their codes and their atoms': each class at least as large as the query's
    // (which also gives every bond code at least as many bonds).
    bonds_.clearTally();
    std::uint32_t* const bondTally = bonds_.tally.data();
    const std::size_t bondStride = bonds_.least.size();
    const std::uint16_t* const atomSlot = atomCodes_.slotOf.data();
    forEachBond(target, [&](std::size_t i, kit::NodeId a, kit::NodeId b, std::uint8_t code) {
        // The key uses the query's slots, so target bonds between atoms of unknown codes fall into
        // slot 0 and are ignored.
        const std::size_t key = bondKey(atomSlot[atomCode(target, a)], atomSlot[atomCode(target, b)], code);
        ++bondTally[(i & 1) * bondStride + bonds_.slotOf[key]];
    });
    return bonds_.met();
}

// Both forms of the query share one init. The needs are fixed here and reused for every target.
Prescreen::Prescreen(const kit::ARGEdit& query) { init(query); }
Prescreen::Prescreen(const kit::Graph& query) { init(query); }
bool Prescreen::mayContain(const kit::ARGEdit& target) { return screen(target); }
bool Prescreen::mayContain(const kit::Graph& target) { return screen(target); }
// The reader's arrays let a target be screened before its graph is built.
bool Prescreen::mayContain(const MoleculeArrays& target) { return screen(target); }

}  // namespace graphmatch
