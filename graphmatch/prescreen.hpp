// A cheap test run before each search that can only reject: a target that has fewer
// atoms, fewer atoms of some code, fewer bonds of some type or fewer atoms of at least
// some degree than the query cannot contain it.
#pragma once

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "kit/graph.hpp"

namespace graphmatch {

class Prescreen {
public:
  explicit Prescreen(const kit::Graph& query);

  // False only when the target cannot contain the query.
  bool mayContain(const kit::Graph& target);

private:
  std::size_t atoms_;
  std::vector<std::pair<std::uint8_t, std::uint32_t>> atomNeeds_;  // code, query atoms with it
  std::vector<std::pair<std::uint8_t, std::uint32_t>> bondNeeds_;  // code, query edges with it
  std::vector<std::uint32_t> degreeNeeds_;  // [d - 1]: query atoms of out-degree >= d

  // Scratch tallies of one target, all zero between calls.
  std::array<std::uint32_t, 256> tally_{};
  std::vector<std::uint32_t> degreeTally_;
};

}  // namespace graphmatch
