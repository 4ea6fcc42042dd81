#include "core/refseq_mapping.hpp"

#include <algorithm>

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

MfrRefSeqsMap readMfrRefSeqsMapping(const std::string& path) {
    // Entries are appended in file order, then each list is turned so that
    // the last row of the file comes first.
    MfrRefSeqsMap map = foldMappingFileEntries(
        [](const MappingEntry& e, MfrRefSeqsMap acc) {
            const MfrKeyLess::Texts key{e.platform, e.mfrGeneId};
            auto it = acc.lower_bound(key);
            if (it == acc.end() || acc.key_comp()(key, it->first)) {
                it = acc.emplace_hint(it, std::pair(Platform(std::string(e.platform)), MfrGeneId(std::string(e.mfrGeneId))),
                                      std::vector<RefSeq>{});
            }
            it->second.emplace_back(std::string(e.refSeq));
            return acc;
        },
        MfrRefSeqsMap{}, path);
    for (auto& entry : map) std::reverse(entry.second.begin(), entry.second.end());
    return map;
}

const std::vector<RefSeq>& refSeqsWith(const MfrRefSeqsMap& mapping, const SpotGeneIds& ids) {
    static const std::vector<RefSeq> kNone;
    const auto it = mapping.find(MfrKeyLess::Texts{ids.platformId.text(), ids.geneIdMfr.text()});
    return it == mapping.end() ? kNone : it->second;
}

}  // namespace core
