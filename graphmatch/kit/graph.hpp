// The kit's compact graph, built from an editor for searching: node attributes and the
// out-edges of every node in flat arrays, plus the four attribute policies.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "argedit.hpp"
#include "attributes.hpp"

namespace graphmatch::kit {

class Graph {
public:
    Graph() = default;
    explicit Graph(const ARGEdit& edit) { assign(edit); }
    ~Graph() { releaseAttrs(); }
    Graph(const Graph&) = delete;
    Graph& operator=(const Graph&) = delete;

    // Lets go of the current attributes (through the installed releasers) and takes over
    // the editor's nodes, edges and attributes; the policies stay installed. Fails with a
    // GraphError, left empty and having taken nothing over, when an edge names a node that
    // does not exist.
    void assign(const ARGEdit& edit);

    // The same from flat arrays, for a caller that reads graphs of undirected edges in
    // bulk: node i gets nodeAttrs[i], and edge k (between ends[2k] and ends[2k + 1]) the
    // edge ends[2k] -> ends[2k + 1] and then the reverse, both with edgeAttrs[k], which is
    // the graph an editor holds after inserting each edge both ways in that order.
    void assignBothWays(std::span<const Attr> nodeAttrs, std::span<const NodeId> ends, std::span<const Attr> edgeAttrs);

    // Installing a policy destroys the one of the same kind installed before. A graph
    // without releasers frees nothing; one without comparators treats all attributes as
    // compatible.
    void setNodeReleaser(std::unique_ptr<AttrReleaser> r) { nodeReleaser_ = std::move(r); }
    void setEdgeReleaser(std::unique_ptr<AttrReleaser> r) { edgeReleaser_ = std::move(r); }
    void setNodeComparator(std::unique_ptr<AttrComparator> c) { nodeComparator_ = std::move(c); }
    void setEdgeComparator(std::unique_ptr<AttrComparator> c) { edgeComparator_ = std::move(c); }
    const AttrComparator* nodeComparator() const { return nodeComparator_.get(); }
    const AttrComparator* edgeComparator() const { return edgeComparator_.get(); }

    std::size_t nodeCount() const { return nodeAttrs_.size(); }
    std::size_t edgeCount() const { return outNode_.size(); }
    Attr nodeAttr(NodeId n) const { return nodeAttrs_[n]; }
    std::uint32_t outDegree(NodeId n) const { return outBegin_[n + 1] - outBegin_[n]; }
    std::uint32_t inDegree(NodeId n) const { return inDegree_[n]; }

    // Out-edges of every node are stored contiguously, in the order they were inserted:
    // edge slots outBegin(n) .. outBegin(n + 1) - 1 lead from n to outNode(slot).
    std::uint32_t outBegin(NodeId n) const { return outBegin_[n]; }
    NodeId outNode(std::uint32_t slot) const { return outNode_[slot]; }
    Attr outAttr(std::uint32_t slot) const { return outAttr_[slot]; }

    // The slot of edge from -> to, or kNoEdge.
    static constexpr std::uint32_t kNoEdge = kit::kNoEdge;
    std::uint32_t findEdge(NodeId from, NodeId to) const {
        for (std::uint32_t s = outBegin_[from], e = outBegin_[from + 1]; s != e; ++s) {
            if (outNode_[s] == to) return s;
        }
        return kNoEdge;
    }

private:
    // Lays out nodeAttrs and the edges that forEachEdge(visit) hands to visit(from, to,
    // attr), in that order; forEachEdge runs twice, to count and to place.
    template <class ForEachEdge>
    void fill(std::span<const Attr> nodeAttrs, std::size_t edgeCount, ForEachEdge forEachEdge);
    void releaseAttrs();
    void makeEmpty() noexcept;

    std::vector<Attr> nodeAttrs_;
    std::vector<std::uint32_t> outBegin_{0};  // nodeCount() + 1 entries
    std::vector<NodeId> outNode_;
    std::vector<Attr> outAttr_;
    std::vector<std::uint32_t> inDegree_;
    std::unique_ptr<AttrReleaser> nodeReleaser_;
    std::unique_ptr<AttrReleaser> edgeReleaser_;
    std::unique_ptr<AttrComparator> nodeComparator_;
    std::unique_ptr<AttrComparator> edgeComparator_;
};

}  // namespace graphmatch::kit
