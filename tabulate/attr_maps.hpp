// The attribute maps of one (Exp, NormMethod) group: what the group's test
// result files say about each reference sequence, per sample and per
// canonical sample pair, last store winning.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "core/catalogue.hpp"
#include "core/ids.hpp"
#include "core/refseq_mapping.hpp"
#include "tabulate/layout.hpp"

namespace tabulate {

// One sample's side of a test result row.
struct STAttrs {
    std::optional<double> taGrpMean;
    std::int32_t taGrpCount;
    std::optional<std::int32_t> taBadFlags;
};

// One sample pair's values of a test result row, oriented to the canonical pair.
struct SPTAttrs {
    std::optional<double> taDiffMeans;
    std::optional<double> taPVal;
};

// Canonical: the first element is not less than the second.
template <class Pair>
bool isCanonicalSamplePair(const Pair& pair) {
    return !(pair.first < pair.second);
}

template <class Pair>
Pair reverseSamplePair(const Pair& pair) {
    return Pair{pair.second, pair.first};
}

// Values keyed by (row, column): rows are the layout's reference sequences,
// columns its sample names or its column pairs. Only the columns a group's
// comparisons can fill take room (one cell per row each), so a group that
// compares a few of many samples stays small, and a row's cells lie
// together in the order the table writes them.
template <class T>
class Grid {
public:
    Grid() = default;
    // `used` lists the columns that stores may name, out of `columns`.
    Grid(std::size_t rows, std::size_t columns, const std::vector<std::size_t>& used)
        : slotOf_(columns, kUnused) {
        for (const std::size_t column : used) {
            if (slotOf_[column] == kUnused) slotOf_[column] = slots_++;
        }
        cells_.resize(rows * slots_);
    }

    // Replaces the value under (row, column); the column must be one of `used`.
    void store(std::size_t row, std::size_t column, const T& value) {
        cells_[row * slots_ + slotOf_[column]] = value;
    }
    // The value under (row, column), or null.
    const T* find(std::size_t row, std::size_t column) const {
        const std::size_t slot = slotOf_[column];
        if (slot == kUnused) return nullptr;
        const std::optional<T>& cell = cells_[row * slots_ + slot];
        return cell ? &*cell : nullptr;
    }

private:
    static constexpr std::size_t kUnused = static_cast<std::size_t>(-1);
    std::vector<std::size_t> slotOf_;  // by column
    std::size_t slots_ = 0;
    std::vector<std::optional<T>> cells_;  // row-major: row * slots_ + slot
};

struct TestAttrMaps {
    std::vector<std::optional<core::MfrGeneId>> refSeqMfrGeneIds;  // by row
    Grid<STAttrs> refSeqSTAttrs;                                   // (row, sample name)
    Grid<SPTAttrs> refSeqSPTAttrs;                                 // (row, column pair)
};

// Reads every file of `group` (comparisons of one Exp and NormMethod, in
// catalogue order) and files each row's values under the reference sequences
// its spot maps to. Every value is converted here, so a malformed file fails
// before anything of the group is written. `layout` must come from a
// catalogue holding the group and from `mapping`.
TestAttrMaps readTestAttrMaps(const core::MfrRefSeqsMap& mapping, const core::Catalogue& group,
                              const Layout& layout);

}  // namespace tabulate
