#include "core/refseq_mapping.hpp"

#include <algorithm>
#include <cstdint>

#include "core/failure.hpp"

namespace core {
Table readMappingTable(const std::string& path) {
    Table table = parseTSVFile(path);
    if (table.rows() == 0) {
        throw Failure("user error (Pattern match failure in do expression at ./RefSeqMapping:19:6-18)");
    }
    return table;
}

RefSeqMfrMap readRefSeqMfrMapping(const std::string& path) {
    return foldMappingFileEntries(
        [](const MappingEntry& e, RefSeqMfrMap map) {
            map.insert_or_assign({RefSeq(std::string(e.refSeq)), Platform(std::string(e.platform))},
                                 MfrGeneId(std::string(e.mfrGeneId)));
            return map;
        },
        RefSeqMfrMap{}, path);
}

namespace {

// The first eight characters of a text as a number that orders as the text
// does (a shorter text is padded with zero bytes, which the full comparison
// then settles).
std::uint64_t orderPrefix(std::string_view text) {
    std::uint64_t prefix = 0;
    for (std::size_t i = 0; i < 8; ++i) {
        prefix = prefix << 8 | (i < text.size() ? static_cast<unsigned char>(text[i]) : 0u);
    }
    return prefix;
}

}  // namespace

MfrRefSeqsMap readMfrRefSeqsMapping(const std::string& path) {
    // The entries are gathered first and sorted by key, entries of one key in
    // file order, so that the map is built in key order, each node appended
    // at its end, rather than searched for node by node; each key's list then
    // takes its entries from the last one in file order to the first.
    struct Entry {
        std::uint64_t idPrefix;  // orderPrefix of the id: most comparisons end here
        std::uint32_t platform;  // the rank of the platform's text among the heading's
        std::uint32_t order;     // position in file order
        MappingEntry entry;
    };
    const Table table = readMappingTable(path);
    // The heading's texts in order, so that platforms compare as numbers.
    std::vector<std::string_view> platforms;
    const Row heading = table.row(0);
    for (std::size_t c = 1; c < heading.size(); ++c) platforms.push_back(heading[c]);
    std::sort(platforms.begin(), platforms.end());
    std::string_view lastPlatform;
    std::uint32_t lastRank = 0;
    std::vector<Entry> initial;
    initial.reserve((table.rows() - 1) * (std::max<std::size_t>(heading.size(), 1) - 1));  // at most one a cell
    std::vector<Entry> entries = foldMappingTableEntries(
        [&](const MappingEntry& e, std::vector<Entry> acc) {
            if (acc.empty() || e.platform.data() != lastPlatform.data() || e.platform != lastPlatform) {
                lastPlatform = e.platform;
                lastRank = static_cast<std::uint32_t>(
                    std::lower_bound(platforms.begin(), platforms.end(), e.platform) - platforms.begin());
            }
            acc.push_back(Entry{orderPrefix(e.mfrGeneId), lastRank, static_cast<std::uint32_t>(acc.size()), e});
            return acc;
        },
        std::move(initial), table);
    const auto sameKey = [](const Entry& a, const Entry& b) {
        return a.platform == b.platform && a.idPrefix == b.idPrefix && a.entry.mfrGeneId == b.entry.mfrGeneId;
    };
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        if (a.platform != b.platform) return a.platform < b.platform;
        if (a.idPrefix != b.idPrefix) return a.idPrefix < b.idPrefix;
        if (const int c = a.entry.mfrGeneId.compare(b.entry.mfrGeneId); c != 0) return c < 0;
        return a.order < b.order;
    });
    MfrRefSeqsMap map;
    for (auto run = entries.begin(); run != entries.end();) {
        auto end = run;
        while (end != entries.end() && sameKey(*end, *run)) ++end;
        std::vector<RefSeq> refSeqs;
        refSeqs.reserve(static_cast<std::size_t>(end - run));
        for (auto e = end; e != run;) refSeqs.emplace_back(std::string((--e)->entry.refSeq));
        map.emplace_hint(
            map.end(),
            std::pair(Platform(std::string(run->entry.platform)), MfrGeneId(std::string(run->entry.mfrGeneId))),
            std::move(refSeqs));
        run = end;
    }
    return map;
}

const std::vector<RefSeq>& refSeqsWith(const MfrRefSeqsMap& mapping, const SpotGeneIds& ids) {
    static const std::vector<RefSeq> kNone;
    const auto it = mapping.find(MfrKeyLess::Texts{ids.platformId.text(), ids.geneIdMfr.text()});
    return it == mapping.end() ? kNone : it->second;
}

}  // namespace core
