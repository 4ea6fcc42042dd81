#include "tabulate/attr_maps.hpp"

#include "core/test_filters.hpp"
#include "core/test_result.hpp"

namespace tabulate {
namespace {

// Where one comparison files its values: the layout positions of its two
// samples and, for two different samples, of its canonical pair.
struct Filing {
    std::size_t sample1;  // group 1's sample
    std::size_t sample2;  // group 2's sample
    std::optional<std::size_t> pair;
    bool canonical;
};

Filing filingOf(const core::SampleComparison& comparison, const Layout& layout) {
    const core::SamplePair& pair = comparison.scSamplePair;
    const bool canonical = isCanonicalSamplePair(pair);
    Filing filing{sampleIndex(layout, pair.first).value(), sampleIndex(layout, pair.second).value(),
                  std::nullopt, canonical};
    // A sample compared with itself has no pair column.
    if (pair.first != pair.second) {
        filing.pair = columnPairIndex(layout, canonical ? pair : reverseSamplePair(pair)).value();
    }
    return filing;
}

void fileTestResults(const RowIndex& index, const core::SampleComparison& comparison, const Filing& filing,
                     TestAttrMaps& maps) {
    const core::Platform platform = core::platformFromExp(comparison.scExp);
    const PlatformRows& geneIds = index.platform(platform);
    const core::ReadResults read = core::readTestResults(platform, comparison.scFilePath);
    // From the last row of the file to the first: the row nearest the top is
    // stored last and wins.
    for (const core::TestResult* test : read.tests) {
        // The reference sequences of refSeqsWith, as rows.
        const PlatformRows::Entry* geneId = geneIds.find(test->geneIdMfrText());
        if (!geneId) continue;
        // Group 2 before group 1, so that a sample compared with itself keeps group 1's values.
        const STAttrs attrs2{test->meanGrp2(), test->countGrp2(), test->badFlagsGrp2()};
        const STAttrs attrs1{test->meanGrp1(), test->countGrp1(), test->badFlagsGrp1()};
        std::optional<double> diff = core::diffMeans(*test);
        if (diff && !filing.canonical) diff = -*diff;
        const SPTAttrs pairAttrs{diff, test->pVal()};
        for (const std::uint32_t row : geneIds.rowsOf(*geneId)) {
            maps.refSeqMfrGeneIds[row] = &geneId->id;
            maps.refSeqSTAttrs.store(row, filing.sample2, attrs2);
            maps.refSeqSTAttrs.store(row, filing.sample1, attrs1);
            if (filing.pair) maps.refSeqSPTAttrs.store(row, *filing.pair, pairAttrs);
        }
    }
}

}  // namespace

void readTestAttrMaps(const RowIndex& index, const core::Catalogue& group, const Layout& layout, TestAttrMaps& maps) {
    std::vector<Filing> filings;
    std::vector<std::size_t> samples;
    std::vector<std::size_t> pairs;
    for (const core::SampleComparison& comparison : group) {
        const Filing& filing = filings.emplace_back(filingOf(comparison, layout));
        samples.push_back(filing.sample1);
        samples.push_back(filing.sample2);
        if (filing.pair) pairs.push_back(*filing.pair);
    }
    const std::size_t rows = layout.rowRefSeqs.size();
    maps.refSeqMfrGeneIds.assign(rows, nullptr);
    maps.refSeqSTAttrs.reset(rows, layout.sampleNames.size(), samples);
    maps.refSeqSPTAttrs.reset(rows, layout.columnPairs.size(), pairs);
    auto filing = filings.begin();
    for (const core::SampleComparison& comparison : group) fileTestResults(index, comparison, *filing++, maps);
}

TestAttrMaps readTestAttrMaps(const RowIndex& index, const core::Catalogue& group, const Layout& layout) {
    TestAttrMaps maps;
    readTestAttrMaps(index, group, layout, maps);
    return maps;
}

}  // namespace tabulate
