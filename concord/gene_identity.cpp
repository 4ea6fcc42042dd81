#include "concord/gene_identity.hpp"

#include <algorithm>
#include <cstring>
#include <iterator>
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
    // Equal texts get equal numbers, in order of first sight.
    std::unordered_map<std::string_view, std::uint32_t> byText;
    byText.reserve(mapping.size());
    // The map is ordered by platform first: one run of keys per platform.
    for (auto run = mapping.begin(); run != mapping.end();) {
        const std::string_view platform = run->first.first.text();
        auto end = run;
        while (end != mapping.end() && end->first.first.text() == platform) ++end;
        PlatformIds& ids = platforms_.emplace_back();
        ids.platform = platform;
        std::size_t slots = 16;
        while (slots < 2 * static_cast<std::size_t>(std::distance(run, end))) slots *= 2;
        ids.slots.resize(slots);
        for (; run != end; ++run) {
            const auto& [key, refSeqs] = *run;
            if (refSeqs.empty()) continue;
            const auto number = byText.try_emplace(refSeqs.front().text(), static_cast<std::uint32_t>(byText.size()));
            const std::string_view id = key.second.text();
            // Every key of the map is new: take the first free slot.
            Slot slot{hashOf(id), number.first->second, static_cast<std::uint32_t>(id.size()), {}};
            if (id.size() <= kInline) {
                id.copy(slot.text, id.size());
            } else {
                const std::uint64_t offset = ids.longIds.size();
                std::memcpy(slot.text, &offset, sizeof offset);
                ids.longIds += id;
            }
            std::size_t at = slot.hash & (slots - 1);
            while (ids.slots[at].length != kEmpty) at = (at + 1) & (slots - 1);
            ids.slots[at] = slot;
        }
    }
    count_ = byText.size();
}

std::uint64_t PrimaryRefSeqs::hashOf(std::string_view id) {
    // FNV-1a, then a final mix for the low bits the tables use.
    std::uint64_t h = 0xcbf29ce484222325;
    for (const char c : id) h = (h ^ static_cast<unsigned char>(c)) * 0x100000001b3;
    return h ^ (h >> 29);
}

std::string_view PrimaryRefSeqs::PlatformIds::idOf(const Slot& slot) const {
    if (slot.length <= kInline) return std::string_view(slot.text, slot.length);
    std::uint64_t offset = 0;
    std::memcpy(&offset, slot.text, sizeof offset);
    return std::string_view(longIds).substr(offset, slot.length);
}

std::optional<std::uint32_t> PrimaryRefSeqs::of(const core::TestResult& test) const {
    const std::string_view platform = test.platformId().text();
    const auto ids = std::find_if(platforms_.begin(), platforms_.end(),
                                  [&](const PlatformIds& p) { return p.platform == platform; });
    if (ids == platforms_.end()) return std::nullopt;
    const std::string_view id = test.geneIdMfrText();
    const std::uint64_t hash = hashOf(id);
    const std::size_t mask = ids->slots.size() - 1;
    for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
        const Slot& slot = ids->slots[at];
        if (slot.length == kEmpty) return std::nullopt;
        if (slot.hash == hash && slot.length == id.size() && ids->idOf(slot) == id) return slot.number;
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
