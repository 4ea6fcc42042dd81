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
inline constexpr std::uint32_t kNoEdge = 0xFFFFFFFFu;

// Inconsistent input handed to the kit; what() is the message a user sees.
class GraphError : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

// 16 bytes: the two nodes, the editor's link to the from-node's previous out-edge (in
// what would be padding otherwise) and the attribute.
struct Edge {
    NodeId from;
    NodeId to;
    std::uint32_t prevOut;  // index of the previous edge from the same node, or kNoEdge
    Attr attr;
};

class ARGEdit {
public:
    // Insertion is the bulk of building a molecule, so it is kept inline in the caller.

    // Adds the next node; fails when the graph already holds kMaxNodes nodes.
    [[gnu::always_inline]] NodeId InsertNode(Attr attr) {
        if (nodeAttrs_.size() >= kMaxNodes) failTooManyNodes();
        nodeAttrs_.push_back(attr);
        outs_.push_back(OutList{kNoEdge, 0});
        return static_cast<NodeId>(nodeAttrs_.size() - 1);
    }

    // Adds the directed edge from -> to. The from-node must exist ("Bad param 1") and the
    // ordered pair must be new ("Bad param 2"); the to-node is not checked here, since a
    // caller that inserts both directions of a bond catches it on the reverse edge (a
    // dangling edge is refused when a Graph is built).
    [[gnu::always_inline]] void InsertEdge(NodeId from, NodeId to, Attr attr) {
        if (from >= nodeAttrs_.size()) [[unlikely]]
            failBadParam(1, from);
        if (isRepeat(from, to)) [[unlikely]]
            failBadParam(2, to);
        OutList& outs = outs_[from];
        edges_.push_back(Edge{from, to, outs.last, attr});
        outs.last = static_cast<std::uint32_t>(edges_.size() - 1);
        ++outs.count;
    }

    std::size_t nodeCount() const { return nodeAttrs_.size(); }
    std::size_t edgeCount() const { return edges_.size(); }
    std::span<const Attr> nodeAttrs() const { return nodeAttrs_; }
    std::span<const Edge> edges() const { return edges_; }
    std::uint32_t outDegree(NodeId n) const { return outs_[n].count; }

    // Empties the editor but keeps its memory for the next graph.
    void clear();

private:
    // The repeat check walks the from-node's earlier out-edges, newest first, which is the
    // fastest way for the few bonds of an atom; a node past kScanLimit out-edges has its
    // pairs moved into a hash set instead, so that no input costs quadratic time.
    static constexpr std::uint32_t kScanLimit = 16;
    bool isRepeat(NodeId from, NodeId to) {
        if (outs_[from].count >= kScanLimit) return isRepeatHashed(from, to);
        for (std::uint32_t e = outs_[from].last; e != kNoEdge; e = edges_[e].prevOut) {
            if (edges_[e].to == to) return true;
        }
        return false;
    }
    bool isRepeatHashed(NodeId from, NodeId to);
    [[noreturn]] static void failTooManyNodes();
    [[noreturn]] static void failBadParam(int param, NodeId node);

    struct OutList {
        std::uint32_t last;   // the node's newest out-edge, or kNoEdge
        std::uint32_t count;  // its number of out-edges
    };

    std::vector<Attr> nodeAttrs_;
    std::vector<OutList> outs_;  // per node
    std::vector<Edge> edges_;
    PairSet pairs_;  // the pairs of nodes past kScanLimit out-edges
};

}  // namespace graphmatch::kit
