#include "tabulate/run.hpp"

#include "core/catalogue.hpp"
#include "core/failure.hpp"
#include "core/refseq_mapping.hpp"
#include "tabulate/attr_maps.hpp"
#include "tabulate/layout.hpp"
#include "tabulate/table.hpp"

namespace tabulate {

void runTabulate(const std::vector<std::string>& args, core::Streams streams) {
    if (args.size() != 2) throw core::Failure("Ref sequence map file and top directory is required");
    const core::MfrRefSeqsMap mapping = core::readMfrRefSeqsMapping(args[0]);
    const core::Catalogue catalogue = core::loadSampleComparisons(args[1]);
    const Layout layout = makeLayout(catalogue, mapping);

    writeColumnNames(streams.out, layout);
    // One group's maps at a time; a group's maps are complete, all its files
    // read and converted, before its first line is written, so a failing
    // file leaves no partial group behind.
    for (const auto& [key, group] : core::sampleComparisonsByExpNormMethod(catalogue)) {
        const TestAttrMaps maps = readTestAttrMaps(mapping, group, layout);
        writeOutput(streams.out, layout, key.first, key.second, maps);
    }
}

}  // namespace tabulate
