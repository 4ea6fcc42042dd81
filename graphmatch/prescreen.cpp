// Code and degree tallies of the query, compared with each target's.
#include "prescreen.hpp"

#include <algorithm>

#include "policies.hpp"

namespace graphmatch {
namespace {

std::vector<std::pair<std::uint8_t, std::uint32_t>> nonZero(const std::array<std::uint32_t, 256>& tally) {
  std::vector<std::pair<std::uint8_t, std::uint32_t>> needs;
  for (std::size_t c = 0; c < tally.size(); ++c) {
    if (tally[c] != 0) needs.emplace_back(static_cast<std::uint8_t>(c), tally[c]);
  }
  return needs;
}

}  // namespace

Prescreen::Prescreen(const kit::Graph& query) : atoms_(query.nodeCount()) {
  std::array<std::uint32_t, 256> tally{};
  for (std::size_t n = 0; n < query.nodeCount(); ++n) ++tally[codeOf(query.nodeAttr(static_cast<kit::NodeId>(n)))];
  atomNeeds_ = nonZero(tally);
  tally.fill(0);
  for (std::uint32_t s = 0; s < query.edgeCount(); ++s) ++tally[codeOf(query.outAttr(s))];
  bondNeeds_ = nonZero(tally);

  for (std::size_t n = 0; n < query.nodeCount(); ++n) {
    const std::uint32_t degree = query.outDegree(static_cast<kit::NodeId>(n));
    if (degree > degreeNeeds_.size()) degreeNeeds_.resize(degree, 0);
    for (std::uint32_t d = 0; d < degree; ++d) ++degreeNeeds_[d];
  }
  degreeTally_.assign(degreeNeeds_.size() + 1, 0);
}

bool Prescreen::mayContain(const kit::Graph& target) {
  const std::size_t n = target.nodeCount();
  if (n < atoms_) return false;

  // Atoms by code; the tally is cleared the same way it was filled.
  for (std::size_t i = 0; i < n; ++i) ++tally_[codeOf(target.nodeAttr(static_cast<kit::NodeId>(i)))];
  bool enough = std::all_of(atomNeeds_.begin(), atomNeeds_.end(), [&](const auto& need) { return tally_[need.first] >= need.second; });
  for (std::size_t i = 0; i < n; ++i) tally_[codeOf(target.nodeAttr(static_cast<kit::NodeId>(i)))] = 0;
  if (!enough) return false;

  const auto edges = static_cast<std::uint32_t>(target.edgeCount());
  for (std::uint32_t s = 0; s < edges; ++s) ++tally_[codeOf(target.outAttr(s))];
  enough = std::all_of(bondNeeds_.begin(), bondNeeds_.end(), [&](const auto& need) { return tally_[need.first] >= need.second; });
  for (std::uint32_t s = 0; s < edges; ++s) tally_[codeOf(target.outAttr(s))] = 0;
  if (!enough) return false;

  // Degrees: for every d, the target needs as many atoms of out-degree >= d as the query
  // has (degrees above the query's largest are tallied with it).
  const std::size_t top = degreeNeeds_.size();
  for (std::size_t i = 0; i < n; ++i) {
    ++degreeTally_[std::min<std::size_t>(target.outDegree(static_cast<kit::NodeId>(i)), top)];
  }
  std::uint32_t atLeast = 0;
  for (std::size_t d = top; d > 0 && enough; --d) {
    atLeast += degreeTally_[d];
    enough = atLeast >= degreeNeeds_[d - 1];
  }
  std::fill(degreeTally_.begin(), degreeTally_.end(), 0);
  return enough;
}

}  // namespace graphmatch
