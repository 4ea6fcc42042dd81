// Code and degree tallies of the query, compared with each target's.
#include "prescreen.hpp"

#include <algorithm>

#include "policies.hpp"

namespace graphmatch {

void Prescreen::Needs::add(std::uint8_t code) {
  if (least.empty()) least.push_back(0);
  if (slotOf[code] == 0) {
    slotOf[code] = static_cast<std::uint8_t>(least.size());  // at most 255 codes: slots 1..255 fit
    least.push_back(0);
  }
  ++least[slotOf[code]];
  tally.assign(least.size(), 0);
}

bool Prescreen::Needs::met() const {
  for (std::size_t s = 1; s < least.size(); ++s) {
    if (tally[s] < least[s]) return false;
  }
  return true;
}

Prescreen::Prescreen(const kit::Graph& query) : atoms_(query.nodeCount()) {
  for (std::size_t n = 0; n < query.nodeCount(); ++n) {
    const auto node = static_cast<kit::NodeId>(n);
    atomCodes_.add(codeOf(query.nodeAttr(node)));
    const std::uint32_t degree = query.outDegree(node);
    if (degree >= degreeLeast_.size()) degreeLeast_.resize(degree + 1, 0);
    for (std::uint32_t d = 1; d <= degree; ++d) ++degreeLeast_[d];
  }
  for (std::uint32_t s = 0; s < query.edgeCount(); ++s) bondCodes_.add(codeOf(query.outAttr(s)));
  degreeTally_.assign(degreeLeast_.size(), 0);
}

bool Prescreen::mayContain(const kit::Graph& target) {
  const std::size_t n = target.nodeCount();
  if (n < atoms_) return false;
  if (atoms_ == 0) return true;

  atomCodes_.clearTally();
  std::fill(degreeTally_.begin(), degreeTally_.end(), 0);
  const std::uint32_t top = static_cast<std::uint32_t>(degreeTally_.size()) - 1;
  for (std::size_t i = 0; i < n; ++i) {
    const auto node = static_cast<kit::NodeId>(i);
    ++atomCodes_.tally[atomCodes_.slotOf[codeOf(target.nodeAttr(node))]];
    ++degreeTally_[std::min(target.outDegree(node), top)];
  }
  if (!atomCodes_.met()) return false;

  // For every degree d, as many target atoms of degree >= d as the query has.
  std::uint32_t atLeast = 0;
  for (std::uint32_t d = top; d > 0; --d) {
    atLeast += degreeTally_[d];
    if (atLeast < degreeLeast_[d]) return false;
  }

  if (bondCodes_.least.empty()) return true;
  bondCodes_.clearTally();
  for (std::uint32_t s = 0, edges = static_cast<std::uint32_t>(target.edgeCount()); s < edges; ++s) {
    ++bondCodes_.tally[bondCodes_.slotOf[codeOf(target.outAttr(s))]];
  }
  return bondCodes_.met();
}

}  // namespace graphmatch
