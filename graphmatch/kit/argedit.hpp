// The kit's editable graph: nodes and directed edges are inserted one at a time and
// checked as they come; a compact Graph is then built from it for searching.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <vector>

#include "attributes.hpp"
#include "pair_set.hpp"

namespace graphmatch::kit {

// Nodes are numbered 0, 1, 2, ... in insertion order; the all-ones value means "no node",
// so a graph holds at most 65535 nodes.
using NodeId = std::uint16_t;
inline constexpr NodeId kNoNode = 0xFFFF;
inline constexpr std::size_t kMaxNodes = kNoNode;

// Inconsistent input handed to the kit; what() is the message a user sees.
class GraphError : public std::invalid_argument {
public:
  using std::invalid_argument::invalid_argument;
};

struct Edge {
  NodeId from;
  NodeId to;
  Attr attr;
};

class ARGEdit {
public:
  // Adds the next node; fails when the graph already holds kMaxNodes nodes.
  NodeId InsertNode(Attr attr);

  // Adds the directed edge from -> to. The from-node must exist ("Bad param 1") and the
  // ordered pair must be new ("Bad param 2"); the to-node is not checked here, since a
  // caller that inserts both directions of a bond catches it on the reverse edge (a
  // dangling edge is refused when a Graph is built).
  void InsertEdge(NodeId from, NodeId to, Attr attr);

  std::size_t nodeCount() const { return nodeAttrs_.size(); }
  std::size_t edgeCount() const { return edges_.size(); }
  std::span<const Attr> nodeAttrs() const { return nodeAttrs_; }
  std::span<const Edge> edges() const { return edges_; }

  // Empties the editor but keeps its memory for the next graph.
  void clear();

private:
  std::vector<Attr> nodeAttrs_;
  std::vector<Edge> edges_;
  PairSet pairs_;
};

}  // namespace graphmatch::kit
