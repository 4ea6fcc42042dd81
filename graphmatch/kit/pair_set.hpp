// A set of ordered node pairs for the editor's duplicate-edge check: constant time per
// insertion whatever the degrees, and cleared in time proportional to its contents so
// that one editor can be reused for many small graphs after a large one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace graphmatch::kit {

class PairSet {
public:
    // Adds the pair (from, to); false when it was already there.
    bool insert(std::uint16_t from, std::uint16_t to) {
        const std::uint32_t key = std::uint32_t{from} << 16 | to;
        if ((keys_.size() + 1) * 2 > slotCount()) {
            grow();
        } else if (slots_.size() < slotCount()) {
            slots_.resize(slotCount(), kEmpty);
        }
        std::uint32_t* slot = find(key);
        if (*slot == key) return false;
        *slot = key;
        keys_.push_back(key);
        return true;
    }

    void clear() {
        emptySlots();
        keys_.clear();
        shift_ = kInitialShift;
    }

private:
    // Keys are from << 16 | to with from at most 65534 (a from-node must exist), so the
    // all-ones word never occurs as a key.
    static constexpr std::uint32_t kEmpty = 0xFFFFFFFFu;
    static constexpr unsigned kInitialShift = 32 - 6;  // 64 slots in use to start with

    std::size_t slotCount() const { return std::size_t{1} << (32 - shift_); }

    // The slot holding key, or the empty slot where it belongs (linear probing over the
    // first slotCount() slots; the slots past them are always empty).
    std::uint32_t* find(std::uint32_t key) {
        const std::size_t mask = slotCount() - 1;
        std::size_t i = (key * 0x9E3779B1u) >> shift_;
        while (slots_[i] != kEmpty && slots_[i] != key) i = (i + 1) & mask;
        return &slots_[i];
    }

    // Empties the slots of all keys, latest first: the table then passes back through the
    // very states it went through as the keys came in, so every probe still finds its key.
    void emptySlots() {
        for (auto key = keys_.rbegin(); key != keys_.rend(); ++key) *find(*key) = kEmpty;
    }

    void grow() {
        emptySlots();
        --shift_;
        if (slots_.size() < slotCount()) slots_.resize(slotCount(), kEmpty);
        for (const std::uint32_t key : keys_) *find(key) = key;
    }

    std::vector<std::uint32_t> slots_;
    std::vector<std::uint32_t> keys_;  // in insertion order: what clear() and grow() visit
    unsigned shift_ = kInitialShift;
};

}  // namespace graphmatch::kit
