// The editable graph's failures, with the messages users see, and its repeat check for
// nodes of many out-edges.
#include "argedit.hpp"

#include <string>

namespace graphmatch::kit {

void ARGEdit::failTooManyNodes() {
    throw GraphError("Too many nodes in ARGEdit::InsertNode: at most " + std::to_string(kMaxNodes));
}

void ARGEdit::failBadParam(int param, NodeId node) {
    throw GraphError("Bad param " + std::to_string(param) + " in ARGEdit::InsertEdge: " + std::to_string(node));
}

bool ARGEdit::isRepeatHashed(NodeId from, NodeId to) {
    if (outs_[from].count == kScanLimit) {  // first time past the limit: move its pairs over
        for (std::uint32_t e = outs_[from].last; e != kNoEdge; e = edges_[e].prevOut) pairs_.insert(from, edges_[e].to);
    }
    return !pairs_.insert(from, to);
}

void ARGEdit::clear() {
    nodeAttrs_.clear();
    outs_.clear();
    edges_.clear();
    pairs_.clear();
}

}  // namespace graphmatch::kit
