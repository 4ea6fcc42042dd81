/*
 * Checks readTestAttrMaps and the Grid it stores into. From comparison files under a scratch tree,
 * it gathers each row's manufacturer id, each sample's mean, count and flags, and each canonical
 * sample pair's mean difference and p-value. Group runs the whole chain in order for one (Exp,
 * NormMethod) group: mapping, catalogue, layout, row index, then maps. Its lookups turn names into
 * indices with value(), so a name missing from the layout throws instead of reading as absent.
 * Tests cover pair orientation and the sign of differences, which comparison or row wins, and
 * which cells must convert.
 */
#include "tabulate/attr_maps.hpp"

#include <bit>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <utility>

#include "core/failure.hpp"
#include "tests/core/test_util.hpp"

namespace tabulate {
namespace {

using testutil::kHeader;
using testutil::ResultRow;
using testutil::ScratchDir;

// The single (Exp, NormMethod) group of the tree under dir/tree, read with dir/mapping.tsv.
struct Group {
    core::MfrRefSeqsMap mapping;
    core::Catalogue catalogue;
    Layout layout;
    RowIndex index;
    TestAttrMaps maps;

    // Members are initialised in declaration order, and each one reads those before it, so
    // reordering the fields would break construction.
    explicit Group(const ScratchDir& dir)
        : mapping(core::readMfrRefSeqsMapping(dir.path() + "/mapping.tsv")),
          catalogue(core::loadSampleComparisons(dir.path() + "/tree")),
          layout(makeLayout(catalogue, mapping)),
          index(mapping, layout),
          maps(readTestAttrMaps(index, catalogue, layout)) {}

    // value() throws std::bad_optional_access when the reference sequence has no row.
    std::size_t row(const std::string& refSeq) const { return rowIndex(layout, core::RefSeq(refSeq)).value(); }
    // Null when no file row mapped to this reference sequence.
    const core::MfrGeneId* mfr(const std::string& refSeq) const { return maps.refSeqMfrGeneIds[row(refSeq)]; }
    std::optional<STAttrs> st(const std::string& refSeq, const std::string& sample) const {
        return maps.refSeqSTAttrs.find(row(refSeq), sampleIndex(layout, sample).value());
    }
    std::optional<SPTAttrs> spt(const std::string& refSeq, const core::SamplePair& pair) const {
        return maps.refSeqSPTAttrs.find(row(refSeq), columnPairIndex(layout, pair).value());
    }
};

void writeMapping(const ScratchDir& dir) {
    // R3 and R4 share g3, so one spot can file under two rows.
    dir.write("mapping.tsv", {"RefSeq\tP1", "R1\tg1", "R2\tg2", "R3\tg3", "R4\tg3"});
}

TEST(CanonicalSamplePair, GreaterOrEqualFirst) {
    EXPECT_TRUE(isCanonicalSamplePair(core::SamplePair{"B", "A"}));
    EXPECT_FALSE(isCanonicalSamplePair(core::SamplePair{"A", "B"}));
    EXPECT_TRUE(isCanonicalSamplePair(core::SamplePair{"A", "A"}));
    // 'a' (97) is greater than 'B' (66), so case does not follow alphabetical order.
    EXPECT_TRUE(isCanonicalSamplePair(core::SamplePair{"a", "B"}));  // character-code order
    // Works on any pair type; {1, 2} is not canonical because 1 < 2.
    EXPECT_FALSE(isCanonicalSamplePair(std::pair{1, 2}));
    EXPECT_EQ(reverseSamplePair(core::SamplePair{"A", "B"}), (core::SamplePair{"B", "A"}));
    EXPECT_EQ(reverseSamplePair(std::pair{1, 2}), std::pair(2, 1));
}

// A grid gives back exactly what was stored last, absent values included,
// and a reset leaves nothing of the previous group.
TEST(Grid, KeepsValuesExactlyAndResetsClean) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Covers absence, negative zero, NaN and the int32 extremes, each of which must come back
    // unchanged.
    const STAttrs samples[] = {
        {std::nullopt, 0, std::nullopt},
        {-0.0, -1, 0},
        {nan, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()},
    };
    const SPTAttrs pairs[] = {{std::nullopt, std::nullopt}, {-0.0, 1e-300}, {2.5, std::nullopt}, {std::nullopt, nan}};
    // Columns 1 and 3 appear in the third argument. The finds below treat 1 as used but never
    // stored, and 0 as not used.
    Grid<STAttrs> st(3, 4, {3, 1, 3});
    Grid<SPTAttrs> spt(3, 2, {1});
    for (const STAttrs& a : samples) {
        st.store(2, 3, a);
        const std::optional<STAttrs> got = st.find(2, 3);
        ASSERT_TRUE(got);
        EXPECT_EQ(got->taGrpMean.has_value(), a.taGrpMean.has_value());
        if (a.taGrpMean) {
            // Bit patterns, so -0.0 and NaN must round-trip exactly, which == would not check.
            EXPECT_EQ(std::bit_cast<std::uint64_t>(*got->taGrpMean), std::bit_cast<std::uint64_t>(*a.taGrpMean));
        }
        EXPECT_EQ(got->taGrpCount, a.taGrpCount);
        EXPECT_EQ(got->taBadFlags, a.taBadFlags);
    }
    for (const SPTAttrs& a : pairs) {
        spt.store(0, 1, a);
        const std::optional<SPTAttrs> got = spt.find(0, 1);
        ASSERT_TRUE(got);
        const auto fields = {std::pair(a.taDiffMeans, got->taDiffMeans), std::pair(a.taPVal, got->taPVal)};
        for (const auto& [want, have] : fields) {
            ASSERT_EQ(have.has_value(), want.has_value());
            if (want) {
                EXPECT_EQ(std::bit_cast<std::uint64_t>(*have), std::bit_cast<std::uint64_t>(*want));
            }
        }
    }
    EXPECT_FALSE(st.find(2, 1));  // a used column never stored to
    EXPECT_FALSE(st.find(2, 0));  // a column the group does not use
    EXPECT_FALSE(st.find(1, 3));
    // Storing at (0, 1) before the reset shows that the reset clears even a column the new group
    // still uses.
    st.store(0, 1, samples[1]);
    st.reset(3, 4, {1});
    for (std::size_t row = 0; row < 3; ++row) {
        for (std::size_t column = 0; column < 4; ++column) EXPECT_FALSE(st.find(row, column)) << row << column;
    }
}

// The difference under (B, A) is always mean(B) - mean(A), whichever way the file compares them.
TEST(ReadTestAttrMaps, OrientsTheDifferenceToTheCanonicalPair) {
    struct Case {
        std::string file, mean1, mean2;
        std::optional<double> diff;
        bool negative;
    };
    // mean1 belongs to the file's first sample. B_vs_A 5, 3 gives 5-3, and A_vs_B 3, 5 gives 5-3,
    // so both are 2. A_vs_B with equal means expects -0.0 where B_vs_A expects +0.0. A missing or
    // "NA" mean gives no difference.
    const Case cases[] = {
        {"B_vs_A", "5.0", "3.0", 2.0, false},       {"A_vs_B", "3.0", "5.0", 2.0, false},
        {"A_vs_B", "5.0", "3.0", -2.0, true},       {"B_vs_A", "2.5", "2.5", 0.0, false},
        {"A_vs_B", "2.5", "2.5", 0.0, true},  // negative zero
        {"A_vs_B", "1", "NA", std::nullopt, false}, {"B_vs_A", "", "1", std::nullopt, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file + " " + c.mean1 + " " + c.mean2);
        ScratchDir dir;
        writeMapping(dir);
        // The path is tree/<Exp>/<NormMethod>/<first>_vs_<second>, which names the samples and
        // their order.
        dir.write("tree/P1_x/n/" + c.file,
                  {kHeader, ResultRow{.mfr = "g1", .pVal = "0.001", .mean1 = c.mean1, .mean2 = c.mean2}.text()});
        const Group g(dir);
        const std::optional<SPTAttrs> pair = g.spt("R1", {"B", "A"});
        ASSERT_TRUE(pair);
        EXPECT_EQ(pair->taDiffMeans, c.diff);
        if (c.diff) {
            EXPECT_EQ(std::signbit(*pair->taDiffMeans), c.negative);
        }
        EXPECT_EQ(pair->taPVal, 0.001);
        // Both samples are stored even when a mean is absent.
        const bool forward = c.file == "A_vs_B";
        const auto present = [](const std::string& cell) { return !cell.empty() && cell != "NA"; };
        const std::optional<STAttrs> a = g.st("R1", "A");
        const std::optional<STAttrs> b = g.st("R1", "B");
        ASSERT_TRUE(a && b);
        EXPECT_EQ(a->taGrpMean.has_value(), present(forward ? c.mean1 : c.mean2));
        EXPECT_EQ(b->taGrpMean.has_value(), present(forward ? c.mean2 : c.mean1));
    }
}

TEST(ReadTestAttrMaps, FilesEachSampleFromItsOwnGroupColumns) {
    ScratchDir dir;
    writeMapping(dir);
    // In B_vs_A, group-one columns belong to B and group-two to A, so A gets mean 3, count 0 and
    // no flags.
    dir.write(
        "tree/P1_x/n/B_vs_A",
        {kHeader,
         ResultRow{.mfr = "g1", .mean1 = "5", .mean2 = "3", .count1 = "4", .count2 = "0", .flags1 = "1", .flags2 = "NA"}
             .text()});
    const Group g(dir);
    const std::optional<STAttrs> a = g.st("R1", "A");
    const std::optional<STAttrs> b = g.st("R1", "B");
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->taGrpMean, 3.0);
    EXPECT_EQ(a->taGrpCount, 0);
    EXPECT_EQ(a->taBadFlags, std::nullopt);
    EXPECT_EQ(b->taGrpMean, 5.0);
    EXPECT_EQ(b->taGrpCount, 4);
    EXPECT_EQ(b->taBadFlags, 1);
    ASSERT_NE(g.mfr("R1"), nullptr);
    EXPECT_EQ(g.mfr("R1")->text(), "g1");
    // Reference sequences without a row stay absent from all three maps.
    EXPECT_EQ(g.mfr("R2"), nullptr);
    EXPECT_FALSE(g.st("R2", "A"));
    EXPECT_FALSE(g.spt("R2", {"B", "A"}));
}

TEST(ReadTestAttrMaps, RowNearestTheTopOfAFileWins) {
    ScratchDir dir;
    // Both ids map to R1. The file's first data row wins, even though its spot number (3) is the
    // highest, so file order decides, not spot order.
    dir.write("mapping.tsv", {"RefSeq\tP1", "R1\tg1", "R1\tg5"});
    // g1 and g5 both stand for R1; the top row is g5.
    dir.write("tree/P1_x/n/A_vs_B", {kHeader, ResultRow{.mfr = "g5", .spot = "3", .mean1 = "9"}.text(),
                                     ResultRow{.mfr = "g1", .spot = "1", .mean1 = "1"}.text(),
                                     ResultRow{.mfr = "g1", .spot = "2", .mean1 = "2"}.text()});
    const Group g(dir);
    EXPECT_EQ(g.mfr("R1")->text(), "g5");
    EXPECT_EQ(g.st("R1", "A")->taGrpMean, 9.0);
}

TEST(ReadTestAttrMaps, LaterComparisonOverwritesWhereItHasARow) {
    ScratchDir dir;
    writeMapping(dir);
    // Catalogue order: A_vs_B, A_vs_C, B_vs_A.
    dir.write("tree/P1_x/n/A_vs_B", {kHeader, ResultRow{.mfr = "g1", .pVal = "0.1", .mean1 = "1", .mean2 = "2"}.text(),
                                     ResultRow{.mfr = "g2", .pVal = "0.2", .mean1 = "3", .mean2 = "4"}.text()});
    dir.write("tree/P1_x/n/A_vs_C", {kHeader, ResultRow{.mfr = "g1", .mean1 = "10", .mean2 = "20"}.text()});
    dir.write("tree/P1_x/n/B_vs_A",
              {kHeader, ResultRow{.mfr = "g2", .pVal = "0.3", .mean1 = "7", .mean2 = "5"}.text()});
    const Group g(dir);
    EXPECT_EQ(g.st("R1", "A")->taGrpMean, 10.0);  // from A_vs_C
    EXPECT_EQ(g.st("R1", "B")->taGrpMean, 2.0);   // only A_vs_B has B for R1
    EXPECT_EQ(g.spt("R1", {"B", "A"})->taPVal, 0.1);
    EXPECT_EQ(g.spt("R1", {"B", "A"})->taDiffMeans, 1.0);
    EXPECT_EQ(g.st("R2", "A")->taGrpMean, 5.0);  // B_vs_A, group 2
    EXPECT_EQ(g.spt("R2", {"B", "A"})->taPVal, 0.3);
    EXPECT_EQ(g.spt("R2", {"B", "A"})->taDiffMeans, 2.0);
    // A_vs_C has no g2 row, so (C, A) stays absent for R2.
    EXPECT_FALSE(g.spt("R2", {"C", "A"}));
}

TEST(ReadTestAttrMaps, SampleComparedWithItselfKeepsGroupOne) {
    ScratchDir dir;
    writeMapping(dir);
    dir.write(
        "tree/P1_x/n/X_vs_X",
        {kHeader,
         ResultRow{.mfr = "g1", .mean1 = "5", .mean2 = "6", .count1 = "3", .count2 = "4", .flags1 = "1", .flags2 = "2"}
             .text()});
    const Group g(dir);
    // A sample compared with itself yields no column pairs, and only its group-one values are
    // stored.
    ASSERT_TRUE(g.layout.columnPairs.empty());
    const std::optional<STAttrs> x = g.st("R1", "X");
    ASSERT_TRUE(x);
    EXPECT_EQ(x->taGrpMean, 5.0);
    EXPECT_EQ(x->taGrpCount, 3);
    EXPECT_EQ(x->taBadFlags, 1);
}

TEST(ReadTestAttrMaps, SpotWithTwoRefSeqsFilesUnderBoth) {
    ScratchDir dir;
    writeMapping(dir);
    dir.write("tree/P1_x/n/A_vs_B", {kHeader, ResultRow{.mfr = "g3", .pVal = "0.25", .mean1 = "1.5"}.text()});
    const Group g(dir);
    for (const char* r : {"R3", "R4"}) {
        SCOPED_TRACE(r);
        EXPECT_EQ(g.mfr(r)->text(), "g3");
        EXPECT_EQ(g.st(r, "A")->taGrpMean, 1.5);
        EXPECT_EQ(g.spt(r, {"B", "A"})->taPVal, 0.25);
    }
}

// Every value is converted while the maps are built, so that a bad cell
// ends the run before any line of its group is written; rows that map to
// no reference sequence are never converted.
TEST(ReadTestAttrMaps, ConvertsMappedRowsOnly) {
    struct Case {
        ResultRow row;
        bool fails;
    };
    // Empty or "NA" group counts on a mapped row must fail. An unmapped row (g9) passes despite
    // bad cells. On a mapped row, a "NA" p-value, "-" mean and "x" flags are accepted.
    const Case cases[] = {
        {ResultRow{.mfr = "g1", .count2 = "NA"}, true},
        {ResultRow{.mfr = "g1", .count1 = ""}, true},
        {ResultRow{.mfr = "g9", .spot = "x", .count1 = "NA", .count2 = "NA"}, false},
        {ResultRow{.mfr = "g1", .pVal = "NA", .mean1 = "-", .flags1 = "x"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row.text());
        ScratchDir dir;
        writeMapping(dir);
        dir.write("tree/P1_x/n/A_vs_B", {kHeader, c.row.text()});
        if (c.fails) {
            // Braces construct a temporary Group, so the whole build runs inside the check.
            EXPECT_THROW(Group{dir}, core::Failure);
        } else {
            EXPECT_NO_THROW(Group{dir});
        }
    }
}

}  // namespace
}  // namespace tabulate
