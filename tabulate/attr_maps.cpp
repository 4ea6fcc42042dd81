#include "tabulate/attr_maps.hpp"

#include "core/failure.hpp"
#include "core/test_filters.hpp"
#include "core/test_result.hpp"

namespace tabulate {

Filing filingOf(const core::SampleComparison& comparison, const Layout& layout) {
    const core::SamplePair& pair = comparison.scSamplePair;
    const bool canonical = isCanonicalSamplePair(pair);
    Filing filing{sampleIndex(layout, pair.first).value(), sampleIndex(layout, pair.second).value(), std::nullopt,
                  canonical};
    // A sample compared with itself has no pair column.
    if (pair.first != pair.second) {
        filing.pair = columnPairIndex(layout, canonical ? pair : reverseSamplePair(pair)).value();
    }
    return filing;
}

namespace {

// One group's side of a row. A count that is not an integer is kept as its
// failure, which surfaces only if nothing replaces the cell.
PackedCell<STAttrs> sampleCell(const core::TestResult& test, int group, TestAttrMaps& maps) {
    const bool first = group == 1;
    const std::optional<std::int32_t> count = first ? test.maybeCountGrp1() : test.maybeCountGrp2();
    PackedCell<STAttrs> cell(STAttrs{first ? test.meanGrp1() : test.meanGrp2(), count.value_or(0),
                                     first ? test.badFlagsGrp1() : test.badFlagsGrp2()});
    if (!count) {
        cell.countMissing = true;
        cell.count = static_cast<std::int32_t>(maps.countFailures.size());
        maps.countFailures.push_back(test.missingCountMessage(group));
    }
    return cell;
}

}  // namespace

// Fails with the first count, in the order the table is written, that was
// not an integer and is still stored.
void failOnMissingCounts(const TestAttrMaps& maps, const Layout& layout) {
    if (maps.countFailures.empty()) return;
    for (std::size_t row = 0; row < layout.rowRefSeqs.size(); ++row) {
        for (std::size_t x = 0; x < layout.sampleNames.size(); ++x) {
            const PackedCell<STAttrs>* cell = maps.refSeqSTAttrs.cell(row, x);
            if (cell != nullptr && cell->filled && cell->countMissing) {
                throw core::Failure(maps.countFailures[static_cast<std::size_t>(cell->count)]);
            }
        }
    }
}

core::TestResults readForFiling(const core::SampleComparison& comparison) {
    // Every field filed is read of every mapped row (nearly all of them).
    return core::loadTestResults(
        core::platformFromExp(comparison.scExp), comparison.scFilePath,
        core::kPrefetchMeans | core::kPrefetchPVal | core::kPrefetchBadFlags | core::kPrefetchCounts);
}

void fileTestResults(const RowIndex& index, const core::SampleComparison& comparison, const Filing& filing,
                     const core::TestResults& file, TestAttrMaps& maps) {
    const PlatformRows& geneIds = index.platform(core::platformFromExp(comparison.scExp));
    const std::span<const core::TestResult> tests = file.inFileOrder();
    Grid<STAttrs>& samples = maps.refSeqSTAttrs;
    const std::size_t slot1 = samples.slot(filing.sample1), slot2 = samples.slot(filing.sample2);
    const std::size_t pairSlot = filing.pair ? maps.refSeqSPTAttrs.slot(*filing.pair) : Grid<SPTAttrs>::kUnused;
    // From the last row of the file to the first: the row nearest the top is
    // stored last and wins.
    for (std::size_t position = tests.size(); position-- > 0;) {
        const core::TestResult& test = tests[position];
        // The reference sequences of refSeqsWith, as rows.
        const auto [geneId, rows] = maps.geneIdsByPosition.find(geneIds, position, test.geneIdMfrText());
        if (!geneId) continue;
        // Group 2 before group 1, so that a sample compared with itself keeps group 1's values.
        const PackedCell<STAttrs> attrs2 = sampleCell(test, 2, maps);
        const PackedCell<STAttrs> attrs1 = sampleCell(test, 1, maps);
        std::optional<double> diff = core::diffMeans(test);
        if (diff && !filing.canonical) diff = -*diff;
        const PackedCell<SPTAttrs> pairAttrs(SPTAttrs{diff, test.pVal()});
        for (const std::uint32_t row : rows) {
            maps.refSeqMfrGeneIds[row] = &geneId->id;
            PackedCell<STAttrs>* const sampleCells = samples.rowCells(row);
            sampleCells[slot2] = attrs2;
            sampleCells[slot1] = attrs1;
            if (pairSlot != Grid<SPTAttrs>::kUnused) maps.refSeqSPTAttrs.rowCells(row)[pairSlot] = pairAttrs;
        }
    }
}

std::vector<Filing> startTestAttrMaps(const core::Catalogue& group, const Layout& layout, TestAttrMaps& maps) {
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
    maps.countFailures.clear();
    maps.geneIdsByPosition.forget();
    return filings;
}

void readTestAttrMaps(const RowIndex& index, const core::Catalogue& group, const Layout& layout, TestAttrMaps& maps) {
    const std::vector<Filing> filings = startTestAttrMaps(group, layout, maps);
    auto filing = filings.begin();
    for (const core::SampleComparison& comparison : group) {
        fileTestResults(index, comparison, *filing++, readForFiling(comparison), maps);
    }
    failOnMissingCounts(maps, layout);
}

TestAttrMaps readTestAttrMaps(const RowIndex& index, const core::Catalogue& group, const Layout& layout) {
    TestAttrMaps maps;
    readTestAttrMaps(index, group, layout, maps);
    return maps;
}

}  // namespace tabulate
