// Attribute policies of the graph-matching kit: how a graph frees and compares the
// one-word attributes carried by its nodes and edges.
#pragma once

#include <cstdint>

namespace graphmatch::kit {

// One machine word per node or edge, held inline in the graph's arrays: either a small
// code stored directly (no allocation at all) or a pointer to a block that the caller
// allocated and that the graph's releaser frees.
using Attr = std::uintptr_t;

// Frees one attribute when the graph that took it over lets go of it.
class AttrReleaser {
public:
  virtual ~AttrReleaser() = default;
  virtual void release(Attr attr) = 0;
};

// Decides whether a query attribute may be mapped onto a target attribute.
class AttrComparator {
public:
  virtual ~AttrComparator() = default;
  virtual bool compatible(Attr query, Attr target) const = 0;
};

}  // namespace graphmatch::kit
