// Insertion checks of the editable graph, with the messages users see.
#include "argedit.hpp"

#include <string>

namespace graphmatch::kit {

NodeId ARGEdit::InsertNode(Attr attr) {
  if (nodeAttrs_.size() >= kMaxNodes) {
    throw GraphError("Too many nodes in ARGEdit::InsertNode: at most " + std::to_string(kMaxNodes));
  }
  nodeAttrs_.push_back(attr);
  return static_cast<NodeId>(nodeAttrs_.size() - 1);
}

void ARGEdit::InsertEdge(NodeId from, NodeId to, Attr attr) {
  if (from >= nodeAttrs_.size()) {
    throw GraphError("Bad param 1 in ARGEdit::InsertEdge: " + std::to_string(from));
  }
  if (!pairs_.insert(from, to)) {
    throw GraphError("Bad param 2 in ARGEdit::InsertEdge: " + std::to_string(to));
  }
  edges_.push_back(Edge{from, to, attr});
}

void ARGEdit::clear() {
  nodeAttrs_.clear();
  edges_.clear();
  pairs_.clear();
}

}  // namespace graphmatch::kit
