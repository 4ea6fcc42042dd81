#include "tabulate/run.hpp"

#include "core/catalogue.hpp"
#include "core/failure.hpp"
#include "core/refseq_mapping.hpp"
#include "tabulate/attr_maps.hpp"
#include "tabulate/layout.hpp"
#include "tabulate/row_index.hpp"
#include "tabulate/table.hpp"

namespace tabulate {

void runTabulate(const std::vector<std::string>& args, core::Streams streams) {
    if (args.size() != 2) throw core::Failure("Ref sequence map file and top directory is required");
    const core::MfrRefSeqsMap mapping = core::readMfrRefSeqsMapping(args[0]);
    const core::Catalogue catalogue = core::loadSampleComparisons(args[1]);
    const Layout layout = makeLayout(catalogue, mapping);
    const RowIndex rows(mapping, layout);

    writeColumnNames(streams.out, layout);
    // One group's maps at a time (each group reuses the memory of the one
    // before). A group's maps are complete, all its files read and every
    // value converted, before its first line is written, so a failing file
    // leaves no partial group behind.
    TestAttrMaps maps;
    for (const auto& [key, group] : core::sampleComparisonsByExpNormMethod(catalogue)) {
        readTestAttrMaps(rows, group, layout, maps);
        writeOutput(streams.out, layout, key.first, key.second, maps);
    }
}

}  // namespace tabulate
