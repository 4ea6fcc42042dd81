#include "concord/gene_identity.hpp"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <map>

#include "core/failure.hpp"

namespace concord {
namespace {

using Numbers = std::vector<std::optional<std::uint32_t>>;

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
    // The map is ordered by platform first: one run of keys per platform. The
    // map is walked once (its nodes are scattered), each run's slots gathered
    // and then placed in a table sized for them.
    std::vector<Slot> run;
    const auto place = [&run](PlatformIds& ids) {
        std::size_t slots = 16;
        while (slots < 2 * run.size()) slots *= 2;
        ids.slots.resize(slots);
        for (const Slot& slot : run) {
            // Every key of the map is new: take the first free slot.
            std::size_t at = slot.hash & (slots - 1);
            while (ids.slots[at].length != kEmpty) at = (at + 1) & (slots - 1);
            ids.slots[at] = slot;
        }
        run.clear();
    };
    for (const auto& [key, refSeqs] : mapping) {
        const std::string_view platform = key.first.text();
        if (platforms_.empty() || platforms_.back().platform != platform) {
            if (!platforms_.empty()) place(platforms_.back());
            platforms_.emplace_back().platform = platform;
        }
        if (refSeqs.empty()) continue;
        PlatformIds& ids = platforms_.back();
        const auto number = byText.try_emplace(refSeqs.front().text(), static_cast<std::uint32_t>(byText.size()));
        const std::string_view id = key.second.text();
        Slot& slot = run.emplace_back();
        slot.hash = hashOf(id);
        slot.number = number.first->second;
        slot.length = static_cast<std::uint32_t>(id.size());
        if (id.size() <= kInline) {
            id.copy(slot.text, id.size());
        } else {
            const std::uint64_t offset = ids.longIds.size();
            std::memcpy(slot.text, &offset, sizeof offset);
            ids.longIds += id;
        }
    }
    if (!platforms_.empty()) place(platforms_.back());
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

const PrimaryRefSeqs::PlatformIds* PrimaryRefSeqs::idsOf(const core::Platform& platform) const {
    const std::string_view text = platform.text();
    const auto ids =
        std::find_if(platforms_.begin(), platforms_.end(), [&](const PlatformIds& p) { return p.platform == text; });
    return ids == platforms_.end() ? nullptr : &*ids;
}

std::optional<std::uint32_t> PrimaryRefSeqs::find(const PlatformIds& ids, std::string_view id, std::uint64_t hash) {
    const std::size_t mask = ids.slots.size() - 1;
    for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
        const Slot& slot = ids.slots[at];
        if (slot.length == kEmpty) return std::nullopt;
        if (slot.hash == hash && slot.length == id.size() && ids.idOf(slot) == id) return slot.number;
    }
}

Numbers PrimaryRefSeqs::of(const core::Tests& tests) const {
    // In batches: the records of the batch after next and the rows of the
    // next batch are fetched; then each test's id, hash and slot fetch, in
    // list order (so a malformed row fails where the lookup one by one
    // would), then the comparisons, by when most slots have arrived.
    constexpr std::size_t kBatch = 16;
    struct Pending {
        const PlatformIds* ids;
        std::string_view id;
        std::uint64_t hash;
    };
    Numbers numbers;
    numbers.reserve(tests.size());
    const core::Platform* lastPlatform = nullptr;
    const PlatformIds* lastIds = nullptr;
    Pending pending[kBatch];
    for (std::size_t from = 0; from < tests.size(); from += kBatch) {
        const std::size_t n = std::min(kBatch, tests.size() - from);
        for (std::size_t i = from + 2 * kBatch; i < std::min(from + 3 * kBatch, tests.size()); ++i) {
            __builtin_prefetch(tests[i]);
        }
        for (std::size_t i = from + kBatch; i < std::min(from + 2 * kBatch, tests.size()); ++i) tests[i]->prefetchRow();
        for (std::size_t i = 0; i < n; ++i) {
            const core::TestResult& test = *tests[from + i];
            const core::Platform& platform = test.platformId();
            if (&platform != lastPlatform) {  // a list's tests nearly always share one file's platform
                lastPlatform = &platform;
                lastIds = idsOf(platform);
            }
            Pending& p = pending[i];
            p.ids = lastIds;
            if (p.ids == nullptr) continue;
            p.id = test.geneIdMfrText();
            p.hash = hashOf(p.id);
            __builtin_prefetch(&p.ids->slots[p.hash & (p.ids->slots.size() - 1)]);
        }
        for (std::size_t i = 0; i < n; ++i) {
            const Pending& p = pending[i];
            numbers.push_back(p.ids == nullptr ? std::nullopt : find(*p.ids, p.id, p.hash));
        }
    }
    return numbers;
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
    const Numbers n1 = mapping->of(l1);
    const Numbers n2 = mapping->of(l2);
    const std::vector<bool> shared = commonPrimaryRefSeqs(*mapping, n1, n2);
    return {testsWithPrimaryRefSeqIn(shared, l1, n1), testsWithPrimaryRefSeqIn(shared, l2, n2)};
}

}  // namespace concord
