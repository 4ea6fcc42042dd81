// The genes that the tops of two ranked lists share, each listed once.
#pragma once

#include <cstdint>
#include <vector>

namespace genes {

// A key found in both lists: the position of its first entry in each.
struct SharedGene {
    std::uint32_t rank1;
    std::uint32_t rank2;

    friend bool operator==(const SharedGene&, const SharedGene&) = default;
};

// Every key of `a` that `b` also holds, once, at its first (best) position
// in each; in the order of `a`. Keys are gene numbers (small integers).
// Without repeated keys these are as many as concord's count at the lists'
// length; a key repeated within a list adds to concord's count where it
// is found again, but is listed once here.
std::vector<SharedGene> sharedGenes(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b);

}  // namespace genes
