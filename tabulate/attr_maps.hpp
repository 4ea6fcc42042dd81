// The attribute maps of one (Exp, NormMethod) group: what the group's test
// result files say about each reference sequence, per sample and per
// canonical sample pair, last store winning.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <optional>
#include <string>
#include <sys/mman.h>
#include <vector>

#include "core/catalogue.hpp"
#include "core/ids.hpp"
#include "core/test_result.hpp"
#include "tabulate/layout.hpp"
#include "tabulate/row_index.hpp"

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

// How a grid keeps one cell: the record packed with its optionals' flags
// and the cell's own presence beside the numbers, in 24 bytes rather than
// the 40 of an optional record, since filling and writing the table are
// bound by memory traffic.
template <class T>
struct PackedCell;

template <>
struct PackedCell<STAttrs> {
    double mean = 0;
    std::int32_t count = 0;  // when countMissing: the index of its failure message
    std::int32_t badFlags = 0;
    bool filled = false, hasMean = false, hasBadFlags = false;
    // The count cell was not an integer: using the value fails, but a later
    // store may replace it first.
    bool countMissing = false;

    PackedCell() = default;
    explicit PackedCell(const STAttrs& a)
        : mean(a.taGrpMean.value_or(0)),
          count(a.taGrpCount),
          badFlags(a.taBadFlags.value_or(0)),
          filled(true),
          hasMean(a.taGrpMean.has_value()),
          hasBadFlags(a.taBadFlags.has_value()) {}
    STAttrs unpacked() const {
        return {hasMean ? std::optional(mean) : std::nullopt, count,
                hasBadFlags ? std::optional(badFlags) : std::nullopt};
    }
};

template <>
struct PackedCell<SPTAttrs> {
    double diffMeans = 0;
    double pVal = 0;
    bool filled = false, hasDiffMeans = false, hasPVal = false;

    PackedCell() = default;
    explicit PackedCell(const SPTAttrs& a)
        : diffMeans(a.taDiffMeans.value_or(0)),
          pVal(a.taPVal.value_or(0)),
          filled(true),
          hasDiffMeans(a.taDiffMeans.has_value()),
          hasPVal(a.taPVal.has_value()) {}
    SPTAttrs unpacked() const {
        return {hasDiffMeans ? std::optional(diffMeans) : std::nullopt, hasPVal ? std::optional(pVal) : std::nullopt};
    }
};

static_assert(sizeof(PackedCell<STAttrs>) == 24 && sizeof(PackedCell<SPTAttrs>) == 24);

// Memory in pages of 2 MiB where the system gives them for the asking: a
// grid takes tens of megabytes and the table visits it out of order, which
// in pages of 4 KiB costs a page fault per page on first use and a TLB miss
// on nearly every row.
template <class T>
struct LargePageAllocator {
    using value_type = T;
    LargePageAllocator() = default;
    template <class U>
    explicit LargePageAllocator(const LargePageAllocator<U>&) {}

    T* allocate(std::size_t n) {
        const std::size_t bytes = n * sizeof(T);
        if (bytes < kLargePage) return static_cast<T*>(::operator new(bytes));
        void* p = std::aligned_alloc(kLargePage, (bytes + kLargePage - 1) / kLargePage * kLargePage);
        if (p == nullptr) throw std::bad_alloc();
        ::madvise(p, bytes, MADV_HUGEPAGE);  // a hint: without it the pages are small
        return static_cast<T*>(p);
    }
    void deallocate(T* p, std::size_t n) {
        if (n * sizeof(T) < kLargePage) {
            ::operator delete(p);
        } else {
            std::free(p);
        }
    }
    friend bool operator==(const LargePageAllocator&, const LargePageAllocator&) { return true; }

private:
    static constexpr std::size_t kLargePage = std::size_t{2} << 20;
};

// Values keyed by (row, column): rows are the layout's reference sequences,
// columns its sample names or its column pairs. Only the columns a group's
// comparisons can fill take room (a slot each), and only the rows it stores
// to: a row's cells are one block, and blocks are laid out in the order rows
// are first stored to. The files of a group mostly list their spots in one
// order, so filing a file walks the blocks in sequence instead of storing to
// rows all over the grid; the table then visits each row's block once.
template <class T>
class Grid {
public:
    Grid() = default;
    Grid(std::size_t rows, std::size_t columns, const std::vector<std::size_t>& used) { reset(rows, columns, used); }

    // Empties the grid and shapes it anew, reusing its memory: `used` lists
    // the columns that stores may name, out of `columns`.
    void reset(std::size_t rows, std::size_t columns, const std::vector<std::size_t>& used) {
        slots_ = 0;
        slotOf_.assign(columns, kUnused);
        for (const std::size_t column : used) {
            if (slotOf_[column] == kUnused) slotOf_[column] = slots_++;
        }
        blockOf_.assign(rows, kNoBlock);
        blocks_ = 0;
        // Room for every row, left as the group before left it: a block is
        // emptied when its row is first stored to.
        if (cells_.size() < rows * slots_) cells_.resize(rows * slots_);
    }

    // The slot of a column that stores may name (one of `used`), else kUnused.
    std::size_t slot(std::size_t column) const { return slotOf_[column]; }
    static constexpr std::size_t kUnused = static_cast<std::size_t>(-1);

    // The cells of a row by slot, given room (empty cells) on its first use.
    PackedCell<T>* rowCells(std::size_t row) {
        std::uint32_t& block = blockOf_[row];
        if (block == kNoBlock) {
            block = blocks_++;
            std::fill_n(&cells_[block * slots_], slots_, PackedCell<T>());
        }
        return &cells_[block * slots_];
    }
    // The cells of a row by slot; null when nothing was stored to the row.
    const PackedCell<T>* rowCells(std::size_t row) const {
        const std::uint32_t block = blockOf_[row];
        return block == kNoBlock ? nullptr : &cells_[block * slots_];
    }

    // Asks the processor to fetch a row's cells ahead of their use: rows in
    // table order visit the blocks in no order the hardware can foresee.
    void prefetch(std::size_t row) const {
        const std::uint32_t block = blockOf_[row];
        if (block == kNoBlock) return;
        const char* const first = reinterpret_cast<const char*>(&cells_[block * slots_]);
        const char* const end = first + slots_ * sizeof(PackedCell<T>);
        for (const char* line = first; line < end; line += 64) {
            __builtin_prefetch(line);
            // The compiler counts prefetches as no effect and would drop the loop.
            asm volatile("" ::: "memory");
        }
    }

    // Replaces the value under (row, column); the column must be one of `used`.
    void store(std::size_t row, std::size_t column, const T& value) { store(row, column, PackedCell<T>(value)); }
    void store(std::size_t row, std::size_t column, const PackedCell<T>& cell) {
        rowCells(row)[slotOf_[column]] = cell;
    }
    // The cell under (row, column), filled or not; null for a column no store
    // may name or a row never stored to.
    const PackedCell<T>* cell(std::size_t row, std::size_t column) const {
        const std::size_t slot = slotOf_[column];
        const PackedCell<T>* cells = slot == kUnused ? nullptr : rowCells(row);
        return cells == nullptr ? nullptr : &cells[slot];
    }
    // Whether stores may name the column (else every row's cell there is empty).
    bool holds(std::size_t column) const { return slotOf_[column] != kUnused; }
    // The value under (row, column), if any.
    std::optional<T> find(std::size_t row, std::size_t column) const {
        const PackedCell<T>* found = cell(row, column);
        return found != nullptr && found->filled ? std::optional(found->unpacked()) : std::nullopt;
    }

private:
    static constexpr std::uint32_t kNoBlock = static_cast<std::uint32_t>(-1);
    std::vector<std::size_t> slotOf_;  // by column
    std::size_t slots_ = 0;
    std::vector<std::uint32_t> blockOf_;  // by row
    std::uint32_t blocks_ = 0;
    std::vector<PackedCell<T>, LargePageAllocator<PackedCell<T>>> cells_;  // block * slots_ + slot
};

struct TestAttrMaps {
    // By row: the gene id of the row stored last (an id of the run's row
    // index, which outlives the maps), or null.
    std::vector<const core::MfrGeneId*> refSeqMfrGeneIds;
    Grid<STAttrs> refSeqSTAttrs;    // (row, sample name)
    Grid<SPTAttrs> refSeqSPTAttrs;  // (row, column pair)
    // Messages of the count cells that were not integers, as the cells of
    // refSeqSTAttrs that hold one refer to them.
    std::vector<std::string> countFailures;
    // What filing a group's files reuses from file to file.
    GeneIdsByPosition geneIdsByPosition{};
};

// Reads every file of `group` (comparisons of one Exp and NormMethod, in
// catalogue order) and files each row's values under the reference
// sequences its spot maps to (`index`, the mapping indexed for `layout`).
// Every value is converted here, and a count that is not an integer fails
// here if it is still stored when the group is complete (a later store may
// replace it, and then it does no harm), so a malformed file fails before
// anything of the group is written. `layout` must come from a catalogue holding the
// group. Whatever `maps` held is replaced; only its memory is reused.
void readTestAttrMaps(const RowIndex& index, const core::Catalogue& group, const Layout& layout, TestAttrMaps& maps);

// The same in steps, for files read ahead on other threads: the maps made
// ready for the group (returning where each of its comparisons files its
// values), each comparison's file read (on any thread) and then filed in
// the group's order, and the check of the counts when all are filed.
struct Filing {
    std::size_t sample1;  // group 1's sample
    std::size_t sample2;  // group 2's sample
    std::optional<std::size_t> pair;
    bool canonical;
};
std::vector<Filing> startTestAttrMaps(const core::Catalogue& group, const Layout& layout, TestAttrMaps& maps);
core::TestResults readForFiling(const core::SampleComparison& comparison);
void fileTestResults(const RowIndex& index, const core::SampleComparison& comparison, const Filing& filing,
                     const core::TestResults& file, TestAttrMaps& maps);
// Fails with the first count, in the order the table is written, that was
// not an integer and is still stored.
void failOnMissingCounts(const TestAttrMaps& maps, const Layout& layout);
TestAttrMaps readTestAttrMaps(const RowIndex& index, const core::Catalogue& group, const Layout& layout);

}  // namespace tabulate
