// Code and degree tallies of the query, compared with each target's.
#include "prescreen.hpp"

#include <algorithm>

#include "policies.hpp"

namespace graphmatch {
namespace {

// The same few facts from an editor and from a compact graph.
std::uint8_t atomCode(const kit::ARGEdit& m, std::size_t i) { return codeOf(m.nodeAttrs()[i]); }
std::uint8_t atomCode(const kit::Graph& m, std::size_t i) { return codeOf(m.nodeAttr(static_cast<kit::NodeId>(i))); }
std::uint32_t outDegree(const kit::ARGEdit& m, std::size_t i) { return m.outDegree(static_cast<kit::NodeId>(i)); }
std::uint32_t outDegree(const kit::Graph& m, std::size_t i) { return m.outDegree(static_cast<kit::NodeId>(i)); }
std::uint8_t atomCode(const MoleculeArrays& m, std::size_t i) { return codeOf(m.atomCodes[i]); }
std::uint32_t outDegree(const MoleculeArrays& m, std::size_t i) { return m.degrees[i]; }

// Calls visit(index, atom, atom, code) once per bond: on its edge from the lower to the
// higher atom.
template <class Visit>
void forEachBond(const kit::ARGEdit& m, Visit visit) {
    const std::span<const kit::Edge> edges = m.edges();
    for (std::size_t e = 0; e < edges.size(); ++e) {
        if (edges[e].to > edges[e].from) visit(e, edges[e].from, edges[e].to, codeOf(edges[e].attr));
    }
}

template <class Visit>
void forEachBond(const kit::Graph& m, Visit visit) {
    for (std::size_t n = 0; n < m.nodeCount(); ++n) {
        const auto from = static_cast<kit::NodeId>(n);
        for (std::uint32_t s = m.outBegin(from), end = s + m.outDegree(from); s != end; ++s) {
            if (m.outNode(s) > from) visit(s, from, m.outNode(s), codeOf(m.outAttr(s)));
        }
    }
}

template <class Visit>
void forEachBond(const MoleculeArrays& m, Visit visit) {
    for (std::size_t k = 0; k < m.bondCodes.size(); ++k)
        visit(k, m.ends[2 * k], m.ends[2 * k + 1], codeOf(m.bondCodes[k]));
}

}  // namespace

void Prescreen::Needs::add(std::size_t key) {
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
        for (std::uint32_t d = 1; d <= degree; ++d) ++degreeLeast_[d];
    }
    forEachBond(query, [&](std::size_t, kit::NodeId, kit::NodeId, std::uint8_t code) { bondCodes_.add(code); });
    degreeTally_.assign(2 * degreeLeast_.size(), 0);
    atomSlots_ = atomCodes_.least.size();
    bondSlots_ = bondCodes_.least.size();
    if (bondSlots_ > 1 && atomSlots_ * atomSlots_ * bondSlots_ <= kMaxBondKeys) {
        bonds_ = Needs(atomSlots_ * atomSlots_ * bondSlots_);
        forEachBond(query, [&](std::size_t, kit::NodeId a, kit::NodeId b, std::uint8_t code) {
            bonds_.add(bondKey(atomCodes_.slotOf[atomCode(query, a)], atomCodes_.slotOf[atomCode(query, b)], code));
        });
    }
}

template <class Molecule>
bool Prescreen::screen(const Molecule& target) {
    const std::size_t n = target.nodeCount();
    if (n < atoms_) return false;
    if (atoms_ == 0) return true;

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
        ++degreeTally[(i & 1) * degreeStride + std::min(outDegree(target, i), top)];
    }
    if (!atomCodes_.met()) return false;

    // For every degree d, as many target atoms of degree >= d as the query has.
    std::uint32_t atLeast = 0;
    for (std::uint32_t d = top; d > 0; --d) {
        atLeast += degreeTally[d] + degreeTally[degreeStride + d];
        if (atLeast < degreeLeast_[d]) return false;
    }

    if (bondSlots_ <= 1) return true;
    if (bonds_.least.empty()) {
        bondCodes_.clearTally();
        std::uint32_t* const bondTally = bondCodes_.tally.data();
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
        const std::size_t key = bondKey(atomSlot[atomCode(target, a)], atomSlot[atomCode(target, b)], code);
        ++bondTally[(i & 1) * bondStride + bonds_.slotOf[key]];
    });
    return bonds_.met();
}

Prescreen::Prescreen(const kit::ARGEdit& query) { init(query); }
Prescreen::Prescreen(const kit::Graph& query) { init(query); }
bool Prescreen::mayContain(const kit::ARGEdit& target) { return screen(target); }
bool Prescreen::mayContain(const kit::Graph& target) { return screen(target); }
bool Prescreen::mayContain(const MoleculeArrays& target) { return screen(target); }

}  // namespace graphmatch
