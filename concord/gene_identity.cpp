#include "concord/gene_identity.hpp"

#include <algorithm>
#include <map>

#include "core/failure.hpp"

namespace concord {
namespace {

using Numbers = std::vector<std::optional<std::uint32_t>>;

Numbers primaryNumbersOf(const PrimaryRefSeqs& mapping, const core::Tests& tests) {
    Numbers numbers;
    numbers.reserve(tests.size());
    for (const core::TestResult* test : tests) numbers.push_back(mapping.of(*test));
    return numbers;
}

// Dense numbers for spot ids: equal ids, equal numbers.
class SpotNumbering {
public:
    std::uint32_t operator()(const core::SpotId& id) {
        if (const std::optional<std::int64_t> small = id.asInt64()) {
            return small_.try_emplace(*small, next()).first->second;
        }
        return large_.try_emplace(id, next()).first->second;
    }

private:
    // The number a new id would get; taken back when the id is known.
    std::uint32_t next() const { return static_cast<std::uint32_t>(small_.size() + large_.size()); }

    std::unordered_map<std::int64_t, std::uint32_t> small_;
    std::map<core::SpotId, std::uint32_t> large_;
};

NumberedTests numberBySpot(core::Tests tests, SpotNumbering& numbering) {
    NumberedTests numbered{std::move(tests), {}};
    numbered.genes.reserve(numbered.tests.size());
    for (const core::TestResult* test : numbered.tests) numbered.genes.push_back(numbering(test->spotId()));
    return numbered;
}

}  // namespace

PrimaryRefSeqs::PrimaryRefSeqs(const core::MfrRefSeqsMap& mapping) {
    std::size_t slots = 16;
    while (slots < 2 * mapping.size()) slots *= 2;
    slots_.resize(slots);
    keys_.reserve(mapping.size());
    // Equal texts get equal numbers, in order of first sight.
    std::unordered_map<std::string_view, std::uint32_t> byText;
    byText.reserve(mapping.size());
    for (const auto& [key, refSeqs] : mapping) {
        if (refSeqs.empty()) continue;
        const auto number = byText.try_emplace(refSeqs.front().text(), static_cast<std::uint32_t>(byText.size()));
        keys_.push_back(Key{key.first.text(), key.second.text()});
        // Every key of the map is new: take the first free slot.
        const std::uint64_t hash = hashOf(key.first.text(), key.second.text());
        std::size_t at = hash & (slots - 1);
        while (slots_[at].key != 0) at = (at + 1) & (slots - 1);
        slots_[at] = Slot{hash, static_cast<std::uint32_t>(keys_.size()), number.first->second};
    }
    count_ = byText.size();
}

std::uint64_t PrimaryRefSeqs::hashOf(std::string_view platform, std::string_view mfrGeneId) {
    // FNV-1a over both texts with a byte between them that keeps ("ab", "c")
    // and ("a", "bc") apart, then a final mix for the low bits the table uses.
    std::uint64_t h = 0xcbf29ce484222325;
    const auto add = [&h](unsigned char c) { h = (h ^ c) * 0x100000001b3; };
    for (const char c : platform) add(static_cast<unsigned char>(c));
    add(0);
    add(static_cast<unsigned char>(platform.size()));
    for (const char c : mfrGeneId) add(static_cast<unsigned char>(c));
    return h ^ (h >> 29);
}

std::optional<std::uint32_t> PrimaryRefSeqs::of(const core::TestResult& test) const {
    const std::string_view platform = test.platformId().text();
    const std::string_view id = test.geneIdMfrText();
    const std::uint64_t hash = hashOf(platform, id);
    for (std::size_t at = hash & (slots_.size() - 1);; at = (at + 1) & (slots_.size() - 1)) {
        const Slot& slot = slots_[at];
        if (slot.key == 0) return std::nullopt;
        if (slot.hash == hash) {
            const Key& key = keys_[slot.key - 1];
            if (key.mfrGeneId == id && key.platform == platform) return slot.number;
        }
    }
}

std::vector<bool> commonPrimaryRefSeqs(const PrimaryRefSeqs& mapping, const Numbers& a, const Numbers& b) {
    std::vector<bool> inA(mapping.size()), shared(mapping.size());
    for (const auto& n : a) {
        if (n) inA[*n] = true;
    }
    for (const auto& n : b) {
        if (n && inA[*n]) shared[*n] = true;
    }
    return shared;
}

NumberedTests testsWithPrimaryRefSeqIn(const std::vector<bool>& shared, const core::Tests& tests,
                                       const Numbers& numbers) {
    NumberedTests kept;
    for (std::size_t i = 0; i < tests.size(); ++i) {
        if (numbers[i] && shared[*numbers[i]]) {
            kept.tests.push_back(tests[i]);
            kept.genes.push_back(*numbers[i]);
        }
    }
    return kept;
}

SharedGenes restrictToSharedGenes(const core::Tests& l1, const core::Platform& platform1, const core::Tests& l2,
                                  const core::Platform& platform2, const PrimaryRefSeqs* mapping) {
    if (platform1 == platform2) {
        const core::SpotIdSet shared = core::commonSpotIds(l1, l2);
        SpotNumbering numbering;
        NumberedTests t1 = numberBySpot(core::testsWithSpotIdsIn(shared, l1), numbering);
        NumberedTests t2 = numberBySpot(core::testsWithSpotIdsIn(shared, l2), numbering);
        return {std::move(t1), std::move(t2)};
    }
    if (mapping == nullptr) throw core::Failure("comparisons of different platforms need a mapping file");
    const Numbers n1 = primaryNumbersOf(*mapping, l1);
    const Numbers n2 = primaryNumbersOf(*mapping, l2);
    const std::vector<bool> shared = commonPrimaryRefSeqs(*mapping, n1, n2);
    return {testsWithPrimaryRefSeqIn(shared, l1, n1), testsWithPrimaryRefSeqIn(shared, l2, n2)};
}

}  // namespace concord
