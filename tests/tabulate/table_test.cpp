/*
 * Tests how the table writer renders a Layout and one group's attribute maps as tab-separated
 * text: a heading of four fixed cells plus sample and pair cells, then one line per reference
 * sequence. The helpers capture what a Writer receives, and emptyMaps builds grids with a slot for
 * every column. Each test stores a few values, then compares whole lines, checking that absent
 * values leave empty cells and that output is the same at any job count.
 */
#include "tabulate/table.hpp"

#include <algorithm>
#include <gtest/gtest.h>
#include <limits>
#include <sstream>

#include "tests/core/test_util.hpp"

namespace tabulate {
namespace {

using testutil::captured;

const core::MfrGeneId kG1("g1"), kG2("g2");
// Two samples A and B, one column pair (B, A) and two rows, R1 and R2.
const Layout kTwoSamples{{"A", "B"}, {{"B", "A"}}, {core::RefSeq("R1"), core::RefSeq("R2")}};

std::string heading(const Layout& layout) {
    return captured([&](core::Writer& out) { writeColumnNames(out, layout); });
}

// Every line starts with the experiment P1_siteA and the norm method "norm"; `jobs` sets the pool
// size, one by default.
std::string rows(const Layout& layout, const TestAttrMaps& maps, unsigned jobs = 1) {
    core::ThreadPool pool(jobs);
    return captured([&](core::Writer& out) {
        writeOutput(out, layout, core::Exp("P1_siteA"), core::NormMethod("norm"), maps, pool);
    });
}

// Empty maps shaped for `layout`, able to hold every sample and pair.
TestAttrMaps emptyMaps(const Layout& layout) {
    std::vector<std::size_t> samples(layout.sampleNames.size()), pairs(layout.columnPairs.size());
    // Identity indices, so column i of the layout is slot i of the grid.
    for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = i;
    for (std::size_t i = 0; i < pairs.size(); ++i) pairs[i] = i;
    const std::size_t rowCount = layout.rowRefSeqs.size();
    return {std::vector<const core::MfrGeneId*>(rowCount),
            Grid<STAttrs>(rowCount, samples.size(), samples),
            Grid<SPTAttrs>(rowCount, pairs.size(), pairs),
            {}};
}

TEST(WriteColumnNames, SampleAndPairCells) {
    EXPECT_EQ(heading(kTwoSamples),
              "Exp\tNormMethod\tRefSeq\tMfrGeneId\tA\tA count\tA bad flags\tB\tB count\tB bad flags"
              "\tB-A\tB vs. A p-value\n");
    // With no samples or pairs, only the four fixed cells remain.
    EXPECT_EQ(heading(Layout{}), "Exp\tNormMethod\tRefSeq\tMfrGeneId\n");
    EXPECT_EQ(heading(Layout{{"X"}, {}, {}}), "Exp\tNormMethod\tRefSeq\tMfrGeneId\tX\tX count\tX bad flags\n");
}

TEST(WriteOutput, WorkedRowAndRowWithoutData) {
    TestAttrMaps maps = emptyMaps(kTwoSamples);
    maps.refSeqMfrGeneIds[0] = &kG1;
    maps.refSeqSTAttrs.store(0, 0, {3.0, 4, std::nullopt});
    maps.refSeqSTAttrs.store(0, 1, {5.0, 4, 1});
    maps.refSeqSPTAttrs.store(0, 0, {2.0, 0.001});
    // A's absent flag count is an empty cell, and p-value 0.001 prints as 1.0e-3; R2 has nothing
    // stored, so every cell after R2 is empty.
    EXPECT_EQ(rows(kTwoSamples, maps),
              "P1_siteA\tnorm\tR1\tg1\t3.0\t4\t\t5.0\t4\t1\t2.0\t1.0e-3\n"
              "P1_siteA\tnorm\tR2\t\t\t\t\t\t\t\t\t\n");
}

TEST(WriteOutput, AbsentValuesAndEntriesAreEmptyCells) {
    TestAttrMaps maps = emptyMaps(kTwoSamples);
    maps.refSeqMfrGeneIds[1] = &kG2;
    // Column 1 is sample B on row R2: absent mean, count 0, flags 0, giving "\t0\t0" after an
    // empty mean cell.
    maps.refSeqSTAttrs.store(1, 1, {std::nullopt, 0, 0});  // sample A and the pair absent
    EXPECT_EQ(rows(kTwoSamples, maps),
              "P1_siteA\tnorm\tR1\t\t\t\t\t\t\t\t\t\n"
              "P1_siteA\tnorm\tR2\tg2\t\t\t\t\t0\t0\t\t\n");
    maps.refSeqSPTAttrs.store(1, 0, {-0.0, std::nullopt});
    // A diff of -0.0 keeps its sign as -0.0, and an absent p-value gives an empty last cell.
    EXPECT_EQ(rows(kTwoSamples, maps).substr(rows(kTwoSamples, maps).find("R2")), "R2\tg2\t\t\t\t\t0\t0\t-0.0\t\n");
}

// Workers render a long table in pieces; the lines come out as one job
// writes them, every piece in its place.
TEST(WriteOutput, SameLinesAtAnyJobCount) {
    Layout layout{{"A", "B"}, {{"B", "A"}}, {}};
    for (int r = 0; r < 9000; ++r) layout.rowRefSeqs.emplace_back("R" + std::to_string(r));
    TestAttrMaps maps = emptyMaps(layout);
    // Every third row holds data, and odd rows get g1.
    for (std::size_t r = 0; r < layout.rowRefSeqs.size(); r += 3) {
        maps.refSeqMfrGeneIds[r] = r % 2 ? &kG1 : &kG2;
        maps.refSeqSTAttrs.store(r, 0, {static_cast<double>(r) / 8, 4, std::nullopt});
        maps.refSeqSPTAttrs.store(r, 0, {-static_cast<double>(r), 0.5});
    }
    const std::string oneJob = rows(layout, maps);
    EXPECT_EQ(std::count(oneJob.begin(), oneJob.end(), '\n'), 9000);
    // Row 8997 is odd, so it gets g1; its A mean is 8997 / 8 = 1124.625, B's three cells are
    // empty, and its diff is -8997.0.
    EXPECT_NE(oneJob.find("\tR8997\tg1\t1124.625\t4\t\t\t\t\t-8997.0\t0.5\n"), std::string::npos);
    for (const unsigned jobs : {2u, 8u}) EXPECT_EQ(rows(layout, maps, jobs), oneJob) << jobs << " jobs";
}

TEST(WriteOutput, ColumnsAGroupNeverFillsStayEmpty) {
    // The group fills only sample C and the pair (C, B); its maps hold no room for the rest.
    const Layout layout{{"A", "B", "C"}, {{"B", "A"}, {"C", "A"}, {"C", "B"}}, {core::RefSeq("R1")}};
    // The index list {2} gives slots only to sample C and to pair (C, B), the third pair.
    TestAttrMaps maps{std::vector<const core::MfrGeneId*>(1), Grid<STAttrs>(1, 3, {2}), Grid<SPTAttrs>(1, 3, {2}), {}};
    maps.refSeqMfrGeneIds[0] = &kG1;
    maps.refSeqSTAttrs.store(0, 2, {8.0, 5, 0});
    maps.refSeqSPTAttrs.store(0, 2, {1.75, 0.02});
    // Six empty cells for A and B, then C's 8.0 5 0, four empty cells for (B, A) and (C, A), then
    // 1.75 and 2.0e-2.
    EXPECT_EQ(rows(layout, maps), "P1_siteA\tnorm\tR1\tg1\t\t\t\t\t\t\t8.0\t5\t0\t\t\t\t\t1.75\t2.0e-2\n");
}

// Every line of a wide table has 4 + 3N + N(N-1) cells, whether or not its
// row holds data, and numbers at the extremes keep their exact forms.
TEST(WriteOutput, WideTableKeepsItsShape) {
    Layout layout;
    for (char c = 'a'; c < 'a' + 20; ++c) layout.sampleNames.push_back(std::string(1, c));
    for (std::size_t g = 0; g < 20; ++g) {
        for (std::size_t l = 0; l < g; ++l) {
            // Each unordered pair appears once, which makes 190 pairs of two cells each, or 380
            // cells = N(N-1).
            layout.columnPairs.push_back({layout.sampleNames[g], layout.sampleNames[l]});
        }
    }
    layout.rowRefSeqs = {core::RefSeq("R1"), core::RefSeq("R2"), core::RefSeq("R3")};
    TestAttrMaps maps = emptyMaps(layout);
    for (std::size_t row : {0, 2}) {
        maps.refSeqMfrGeneIds[row] = &kG1;
        for (std::size_t x = 0; x < 20; ++x) {
            maps.refSeqSTAttrs.store(
                row, x, {-std::numeric_limits<double>::denorm_min(), std::numeric_limits<std::int32_t>::min(), 0});
        }
        // Only every other pair is filled, so a filled pair followed by an empty one reads NaN,
        // Infinity, then two empty cells.
        for (std::size_t p = 0; p < layout.columnPairs.size(); p += 2) {
            maps.refSeqSPTAttrs.store(
                row, p, {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()});
        }
    }
    std::istringstream lines(rows(layout, maps));
    std::size_t count = 0;
    for (std::string line; std::getline(lines, line); ++count) {
        // Tabs are one fewer than cells: 3 + 60 + 380.
        EXPECT_EQ(std::count(line.begin(), line.end(), '\t'), 3 + 3 * 20 + 20 * 19) << line;
        if (count != 1) {
            EXPECT_NE(line.find("\t-5.0e-324\t-2147483648\t0\t"), std::string::npos);
            EXPECT_NE(line.find("\tNaN\tInfinity\t\t\t"), std::string::npos);
        }
    }
    EXPECT_EQ(count, 3u);
}

}  // namespace
}  // namespace tabulate
