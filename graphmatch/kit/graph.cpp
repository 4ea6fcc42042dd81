// Building the compact graph from an editor: a counting sort of the edges by from-node.
#include "graph.hpp"

#include <limits>
#include <new>
#include <string>

namespace graphmatch::kit {

void Graph::assign(const ARGEdit& edit) {
  const std::size_t n = edit.nodeCount();
  const std::span<const Edge> edges = edit.edges();
  for (const Edge& e : edges) {
    if (e.to >= n) {
      throw GraphError("Bad edge in ARGEdit: node " + std::to_string(e.to) + " does not exist");
    }
  }
  if (edges.size() >= std::numeric_limits<std::uint32_t>::max()) throw std::bad_alloc();

  releaseAttrs();
  try {
    outBegin_.assign(n + 1, 0);
    inDegree_.assign(n, 0);
    for (const Edge& e : edges) {
      ++outBegin_[e.from + 1];
      ++inDegree_[e.to];
    }
    for (std::size_t i = 0; i < n; ++i) outBegin_[i + 1] += outBegin_[i];

    outNode_.resize(edges.size());
    outAttr_.resize(edges.size());
    // outBegin_[from] serves as the fill cursor of node from, then is shifted back.
    for (const Edge& e : edges) {
      const std::uint32_t slot = outBegin_[e.from]++;
      outNode_[slot] = e.to;
      outAttr_[slot] = e.attr;
    }
    for (std::size_t i = n; i > 0; --i) outBegin_[i] = outBegin_[i - 1];
    outBegin_[0] = 0;
    const std::span<const Attr> attrs = edit.nodeAttrs();
    nodeAttrs_.assign(attrs.begin(), attrs.end());
  } catch (...) {
    makeEmpty();
    throw;
  }
}

void Graph::releaseAttrs() {
  if (nodeReleaser_) {
    for (const Attr a : nodeAttrs_) nodeReleaser_->release(a);
  }
  if (edgeReleaser_) {
    for (const Attr a : outAttr_) edgeReleaser_->release(a);
  }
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
