/*
 * Checks the layout helpers: sample names pooled from a catalogue, canonical column pairs, row
 * reference sequences from a mapping, and the lookups that map a name, pair or reference sequence
 * to its position.
 */
#include "tabulate/layout.hpp"

#include <gtest/gtest.h>

namespace tabulate {
namespace {

core::SampleComparison comparison(const std::string& exp, const std::string& first, const std::string& second) {
    // Norm method is always "n", and the path follows the <Exp>/n/<first>_vs_<second> shape.
    return {core::Exp(exp), core::NormMethod("n"), {first, second}, exp + "/n/" + first + "_vs_" + second};
}

std::vector<std::string> texts(const std::vector<core::RefSeq>& refSeqs) {
    std::vector<std::string> out;
    for (const core::RefSeq& r : refSeqs) out.push_back(r.text());
    return out;
}

TEST(SampleNames, PoolsEveryComparisonInCharacterCodeOrder) {
    // The cases include an empty name, a byte above 0x7f, a self-comparison and "B" repeated
    // across groups.
    const core::Catalogue catalogue{comparison("P1_a", "a", "B"), comparison("P2_b", "\xe9t\xe9", "B"),
                                    comparison("P2_b", "z", "z"), comparison("P1_a", "", "B")};
    // Each name appears once, compared as unsigned bytes: "" first, uppercase before lowercase,
    // and the high byte last.
    EXPECT_EQ(sampleNames(catalogue), (std::vector<std::string>{"", "B", "a", "z", "\xe9t\xe9"}));
    EXPECT_TRUE(sampleNames({}).empty());
}

TEST(ColumnPairs, GreaterNameFirstOrderedByFirstThenSecond) {
    struct Case {
        std::vector<std::string> names;
        std::vector<core::SamplePair> pairs;
    };
    // For n names there are n(n-1)/2 pairs, greater name first, sorted by first and then second; 4
    // names give 6.
    const Case cases[] = {
        {{}, {}},
        {{"X"}, {}},
        {{"A", "B"}, {{"B", "A"}}},
        {{"A", "B", "C"}, {{"B", "A"}, {"C", "A"}, {"C", "B"}}},
        {{"A", "B", "C", "D"}, {{"B", "A"}, {"C", "A"}, {"C", "B"}, {"D", "A"}, {"D", "B"}, {"D", "C"}}},
    };
    for (const Case& c : cases) EXPECT_EQ(columnPairs(c.names), c.pairs) << c.names.size() << " names";
}

TEST(RowRefSeqs, EveryMappedRefSeqOnceInTextOrder) {
    using Key = std::pair<core::Platform, core::MfrGeneId>;
    core::MfrRefSeqsMap mapping;
    mapping.emplace(Key{core::Platform("P1"), core::MfrGeneId("g1")},
                    std::vector<core::RefSeq>{core::RefSeq("r9"), core::RefSeq("r10"), core::RefSeq("r9")});
    mapping.emplace(Key{core::Platform("P2"), core::MfrGeneId("g1")},
                    std::vector<core::RefSeq>{core::RefSeq("r10"), core::RefSeq("R2")});
    // Duplicates within and across platforms appear once; text order puts "R2" before "r10" before
    // "r9", character by character.
    EXPECT_EQ(texts(rowRefSeqs(mapping)), (std::vector<std::string>{"R2", "r10", "r9"}));
    EXPECT_TRUE(rowRefSeqs({}).empty());
}

TEST(Layout, IndexesFindOnlyWhatIsThere) {
    // Aggregate order is sample names, column pairs, then row reference sequences.
    const Layout layout{{"A", "B"}, {{"B", "A"}}, {core::RefSeq("R1"), core::RefSeq("R2")}};
    EXPECT_EQ(sampleIndex(layout, "B"), 1u);
    EXPECT_EQ(sampleIndex(layout, "C"), std::nullopt);
    EXPECT_EQ(columnPairIndex(layout, {"B", "A"}), 0u);
    // Only the canonical orientation is indexed, so the reversed pair is not found.
    EXPECT_EQ(columnPairIndex(layout, {"A", "B"}), std::nullopt);
    EXPECT_EQ(rowIndex(layout, core::RefSeq("R2")), 1u);
    // A prefix of "R1" and "R2" does not match; lookups need the exact text.
    EXPECT_EQ(rowIndex(layout, core::RefSeq("R")), std::nullopt);
}

}  // namespace
}  // namespace tabulate
