// Building the compact graph from an editor: a counting sort of the edges by from-node.
#include "graph.hpp"

#include <limits>
#include <new>
#include <string>

namespace graphmatch::kit {

void Graph::assign(const ARGEdit& edit) {
  const std::size_t n = edit.nodeCount();
  const std::span<const Edge> edges = edit.edges();
  if (edges.size() >= std::numeric_limits<std::uint32_t>::max()) throw std::bad_alloc();

  releaseAttrs();
  try {
    outBegin_.resize(n + 1);
    outBegin_[0] = 0;
    for (std::size_t i = 0; i < n; ++i) outBegin_[i + 1] = outBegin_[i] + edit.outDegree(static_cast<NodeId>(i));
    inDegree_.assign(n, 0);
    outNode_.resize(edges.size());
    outAttr_.resize(edges.size());
    // outBegin_[from] serves as the fill cursor of node from, then is shifted back.
    for (const Edge& e : edges) {
      if (e.to >= n) {
        throw GraphError("Bad edge in ARGEdit: node " + std::to_string(e.to) + " does not exist");
      }
      const std::uint32_t slot = outBegin_[e.from]++;
      outNode_[slot] = e.to;
      outAttr_[slot] = e.attr;
      ++inDegree_[e.to];
    }
    for (std::size_t i = n; i > 0; --i) outBegin_[i] = outBegin_[i - 1];
    outBegin_[0] = 0;
    const std::span<const Attr> attrs = edit.nodeAttrs();
    nodeAttrs_.assign(attrs.begin(), attrs.end());
  } catch (...) {
    outAttr_.clear();  // not taken over: nothing of it is to be released
    makeEmpty();
    throw;
  }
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
