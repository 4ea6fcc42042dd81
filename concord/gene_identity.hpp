// Which genes two sides of a pairing share: spots by id within a platform,
// primary reference sequences across platforms. The restriction also
// numbers the genes it keeps, so that later steps compare small integers.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/refseq_mapping.hpp"
#include "core/test_filters.hpp"

namespace concord {

// The primary reference sequence of each (platform, manufacturer gene id)
// of a mapping: the first that refSeqsWith lists, that is the one of the
// last mapping row naming them. Each distinct primary reference sequence
// has a number; the index is built once per run and hashed, since a
// cross-platform pairing looks up every test: per platform an
// open-addressed table of 32-byte slots holding the id's hash, its number
// and, for ids of up to 16 characters (nearly all), its text, so that a
// lookup touches one slot.
class PrimaryRefSeqs {
public:
    explicit PrimaryRefSeqs(const core::MfrRefSeqsMap& mapping);
    // The number of each test's primary reference sequence, in the list's
    // order; none for a test whose spot has no reference sequence. The slots
    // of a few tests ahead are fetched while the current one is compared:
    // the lists' order and the tables' are unrelated, so nearly every lookup
    // misses the cache.
    std::vector<std::optional<std::uint32_t>> of(const core::Tests& tests) const;
    // How many numbers there are: 0 .. size() - 1.
    std::size_t size() const { return count_; }

private:
    static constexpr std::uint32_t kEmpty = 0xFFFFFFFF;
    static constexpr std::size_t kInline = 16;
    struct alignas(32) Slot {  // one slot, one half of a cache line
        std::uint64_t hash = 0;
        std::uint32_t number = 0;
        std::uint32_t length = kEmpty;  // of the id; kEmpty for an empty slot
        char text[kInline] = {};        // the id, or its offset in longIds when longer
    };
    struct PlatformIds {
        std::string_view platform;  // a view into the mapping
        std::vector<Slot> slots;    // a power of two, at most half of them used
        std::string longIds;        // the ids longer than kInline, one after the other
        std::string_view idOf(const Slot& slot) const;
    };
    static std::uint64_t hashOf(std::string_view id);
    // The table of the platform; null when the mapping names it nowhere.
    const PlatformIds* idsOf(const core::Platform& platform) const;
    // The number of `id` in `ids`, whose hash is `hash`.
    static std::optional<std::uint32_t> find(const PlatformIds& ids, std::string_view id, std::uint64_t hash);

    std::vector<PlatformIds> platforms_;
    std::size_t count_ = 0;
};

// A list of tests with the gene number of each.
struct NumberedTests {
    core::Tests tests;
    std::vector<std::uint32_t> genes;
};

// The primary reference sequence numbers present on both sides, as a mark per number.
std::vector<bool> commonPrimaryRefSeqs(const PrimaryRefSeqs& mapping,
                                       const std::vector<std::optional<std::uint32_t>>& a,
                                       const std::vector<std::optional<std::uint32_t>>& b);
// The tests whose primary reference sequence is marked, in input order.
NumberedTests testsWithPrimaryRefSeqIn(const std::vector<bool>& shared, const core::Tests& tests,
                                       const std::vector<std::optional<std::uint32_t>>& numbers);

struct SharedGenes {
    NumberedTests t1;
    NumberedTests t2;
};

// Restricts two filtered lists to the genes both contain, keeping each
// list's order, and numbers the genes alike on both sides (equal spot ids,
// or equal primary reference sequences, get equal numbers). `mapping` is
// needed only when the platforms differ.
SharedGenes restrictToSharedGenes(const core::Tests& l1, const core::Platform& platform1, const core::Tests& l2,
                                  const core::Platform& platform2, const PrimaryRefSeqs* mapping);

}  // namespace concord
