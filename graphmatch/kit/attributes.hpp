// Attribute policies of the graph-matching kit: how a graph frees and compares the
// one-word attributes carried by its nodes and edges.
#pragma once

#include <cstdint>
#include <span>

namespace graphmatch::kit {

// One machine word per node or edge, held inline in the graph's arrays: either a small
// code stored directly (no allocation at all) or a pointer to a block that the caller
// allocated and that the graph's releaser frees.
using Attr = std::uintptr_t;

// Frees attributes when the graph that took them over lets go of them: all of a graph's
// node (or edge) attributes in one call, each exactly once, which spares a graph of
// inline codes a call per attribute.
class AttrReleaser {
public:
    virtual ~AttrReleaser() = default;
    virtual void release(std::span<const Attr> attrs) = 0;
};

// Decides whether a query attribute may be mapped onto a target attribute. A comparator
// that is plain equality on some bits of the word names them (equalBits), and a search
// may then compare those bits itself instead of calling compatible for every pair.
class AttrComparator {
public:
    virtual ~AttrComparator() = default;
    virtual bool compatible(Attr query, Attr target) const = 0;

    // Nonzero: compatible(a, b) is exactly ((a ^ b) & equalBits()) == 0.
    Attr equalBits() const { return equalBits_; }

protected:
    AttrComparator() = default;
    explicit AttrComparator(Attr equalBits) : equalBits_(equalBits) {}

private:
    Attr equalBits_ = 0;
};

}  // namespace graphmatch::kit
