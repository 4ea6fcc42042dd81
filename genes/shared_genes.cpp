#include "genes/shared_genes.hpp"

#include <algorithm>
#include <limits>

namespace genes {

std::vector<SharedGene> sharedGenes(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b) {
    constexpr std::uint32_t kNone = std::numeric_limits<std::uint32_t>::max();
    std::uint32_t universe = 0;
    for (const std::uint32_t key : a) universe = std::max(universe, key + 1);
    for (const std::uint32_t key : b) universe = std::max(universe, key + 1);
    // The first position of each key in b; cleared once the key is listed,
    // so that a's later entries of it are passed over.
    std::vector<std::uint32_t> firstInB(universe, kNone);
    for (std::size_t j = b.size(); j-- > 0;) firstInB[b[j]] = static_cast<std::uint32_t>(j);
    std::vector<SharedGene> shared;
    for (std::size_t i = 0; i < a.size(); ++i) {
        std::uint32_t& rank2 = firstInB[a[i]];
        if (rank2 == kNone) continue;
        shared.push_back({static_cast<std::uint32_t>(i), rank2});
        rank2 = kNone;
    }
    return shared;
}

}  // namespace genes
