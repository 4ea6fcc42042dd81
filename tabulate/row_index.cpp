#include "tabulate/row_index.hpp"

namespace tabulate {

const Rows PlatformRows::kNone;
const PlatformRows RowIndex::kNoPlatform;

RowIndex::RowIndex(const core::MfrRefSeqsMap& mapping, const Layout& layout) {
    for (const auto& [key, refSeqs] : mapping) {
        Rows& rows = platforms_[key.first].rows_[key.second.text()];
        for (const core::RefSeq& refSeq : refSeqs) rows.push_back(static_cast<std::uint32_t>(rowIndex(layout, refSeq).value()));
    }
}

}  // namespace tabulate
