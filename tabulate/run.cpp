#include "tabulate/run.hpp"

#include "core/catalogue.hpp"
#include "core/failure.hpp"
#include "core/jobs.hpp"
#include "core/ordered.hpp"
#include "core/refseq_mapping.hpp"
#include "core/thread_pool.hpp"
#include "tabulate/attr_maps.hpp"
#include "tabulate/layout.hpp"
#include "tabulate/row_index.hpp"
#include "tabulate/table.hpp"

namespace tabulate {

void runTabulate(const std::vector<std::string>& args, core::Streams streams) {
    if (args.size() != 2) throw core::Failure("Ref sequence map file and top directory is required");
    core::ThreadPool pool(core::jobsFromEnvironment());
    const core::MfrRefSeqsMap mapping = core::readMfrRefSeqsMapping(args[0]);
    const core::Catalogue catalogue = core::loadSampleComparisons(args[1]);
    const Layout layout = makeLayout(catalogue, mapping);
    const RowIndex rows(mapping, layout);

    writeColumnNames(streams.out, layout);
    // One group's maps at a time (each group reuses the memory of the one
    // before). A group's maps are complete, all its files read and every
    // value converted, before its first line is written, so a failing file
    // leaves no partial group behind. The parallel work: the pool reads and
    // parses the next file while this one is filed, in the order the groups
    // take them (two ahead measured no faster, and each file ahead costs
    // its memory), and renders the table's lines; filing the
    // files into the maps and writing the table stay on this thread, in that
    // order, so a bad file fails where it would at one job.
    struct Step {
        const core::SampleComparison* comparison;
        const core::Catalogue* group;
        std::size_t index;  // in its group
        const std::pair<core::Exp, core::NormMethod>* key;
    };
    const auto groups = core::sampleComparisonsByExpNormMethod(catalogue);
    std::vector<Step> steps;
    for (const auto& [key, group] : groups) {
        std::size_t index = 0;
        for (const core::SampleComparison& comparison : group) {
            steps.push_back(Step{&comparison, &group, index++, &key});
        }
    }
    TestAttrMaps maps;
    std::vector<Filing> filings;
    core::runOrdered(
        pool, steps.size(), [&](std::size_t i) { return readForFiling(*steps[i].comparison); },
        [&](std::size_t i, core::TestResults file) {
            const Step& step = steps[i];
            if (step.index == 0) filings = startTestAttrMaps(*step.group, layout, maps);
            fileTestResults(rows, *step.comparison, filings[step.index], file, maps);
            if (step.index + 1 == step.group->size()) {
                failOnMissingCounts(maps, layout);
                writeOutput(streams.out, layout, step.key->first, step.key->second, maps, pool);
            }
        },
        1);
}

}  // namespace tabulate
