// Building the compact graph from an editor or from flat arrays: a counting sort of the
// edges by from-node.
#include "graph.hpp"

#include <limits>
#include <new>
#include <string>

namespace graphmatch::kit {

template <class ForEachEdge>
void Graph::fill(std::span<const Attr> nodeAttrs, std::size_t edgeCount, ForEachEdge forEachEdge) {
    const std::size_t n = nodeAttrs.size();
    if (edgeCount >= std::numeric_limits<std::uint32_t>::max()) throw std::bad_alloc();

    releaseAttrs();
    try {
        // outBegin_[from + 1] counts the out-edges of from, then (prefix sums) outBegin_[from]
        // serves as its fill cursor and ends at outBegin_[from + 1], so it is shifted back.
        outBegin_.assign(n + 1, 0);
        forEachEdge([&](NodeId from, NodeId to, Attr) {
            if (from >= n || to >= n) {
                throw GraphError("Bad edge in ARGEdit: node " + std::to_string(from >= n ? from : to) +
                                 " does not exist");
            }
            ++outBegin_[from + 1u];
        });
        for (std::size_t i = 0; i < n; ++i) outBegin_[i + 1] += outBegin_[i];
        inDegree_.assign(n, 0);
        outNode_.resize(edgeCount);
        outAttr_.resize(edgeCount);
        forEachEdge([&](NodeId from, NodeId to, Attr attr) {
            const std::uint32_t slot = outBegin_[from]++;
            outNode_[slot] = to;
            outAttr_[slot] = attr;
            ++inDegree_[to];
        });
        for (std::size_t i = n; i > 0; --i) outBegin_[i] = outBegin_[i - 1];
        outBegin_[0] = 0;
        nodeAttrs_.assign(nodeAttrs.begin(), nodeAttrs.end());
    } catch (...) {
        outAttr_.clear();  // not taken over: nothing of it is to be released
        makeEmpty();
        throw;
    }
}

void Graph::assign(const ARGEdit& edit) {
    const std::span<const Edge> edges = edit.edges();
    fill(edit.nodeAttrs(), edges.size(), [&](auto visit) {
        for (const Edge& e : edges) visit(e.from, e.to, e.attr);
    });
}

void Graph::assignBothWays(std::span<const Attr> nodeAttrs, std::span<const NodeId> ends,
                           std::span<const Attr> edgeAttrs) {
    fill(nodeAttrs, 2 * edgeAttrs.size(), [&](auto visit) {
        for (std::size_t k = 0; k < edgeAttrs.size(); ++k) {
            visit(ends[2 * k], ends[2 * k + 1], edgeAttrs[k]);
            visit(ends[2 * k + 1], ends[2 * k], edgeAttrs[k]);
        }
    });
}

void Graph::releaseAttrs() {
    if (nodeReleaser_ && !nodeAttrs_.empty()) nodeReleaser_->release(nodeAttrs_);
    if (edgeReleaser_ && !outAttr_.empty()) edgeReleaser_->release(outAttr_);
    makeEmpty();
}

void Graph::makeEmpty() noexcept {
    nodeAttrs_.clear();
    outBegin_.assign(1, 0);  // never allocates: the vector always holds at least one entry
    outNode_.clear();
    outAttr_.clear();
    inDegree_.clear();
}

}  // namespace graphmatch::kit
