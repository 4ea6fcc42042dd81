/*
 * Checks the four ways of pairing sample comparisons from a catalogue. These are experiments
 * within a platform, the first experiments of different platforms, normalization methods within an
 * experiment, and significance measures within one comparison. Catalogues are built in memory from
 * exp/norm/pair names. Each pairing is checked through its comparisons' paths and its measures.
 */
#include <gtest/gtest.h>

#include "concord/pairing.hpp"

namespace concord {
namespace {

// The file path is the three names joined with "/", so the expectations can name comparisons by
// path.
core::Catalogue catalogueOf(const std::vector<std::vector<std::string>>& comparisons) {
    core::Catalogue catalogue;
    for (const auto& c : comparisons) {
        catalogue.insert(
            {core::Exp(c[0]), core::NormMethod(c[1]), core::parseSamplePair(c[2]), c[0] + "/" + c[1] + "/" + c[2]});
    }
    return catalogue;
}

// "exp/norm/pair measure | exp/norm/pair measure" per pairing.
std::vector<std::string> describe(const std::vector<Pairing>& pairings) {
    std::vector<std::string> lines;
    for (const Pairing& p : pairings) {
        lines.push_back(p.comparison1->scFilePath + " " + p.measure1->smName + " | " + p.comparison2->scFilePath + " " +
                        p.measure2->smName);
    }
    return lines;
}

// The pairs of comparisons, each expected six times in a row with equal measures.
std::vector<std::string> comparisonPairsOf(const std::vector<Pairing>& pairings) {
    std::vector<std::string> pairs;
    const auto& measures = core::significanceMeasures();
    // Pairings between comparisons come in runs of six, one per significance measure in order,
    // with the same measure on both sides. Measures are compared by address in the shared
    // significanceMeasures() list.
    for (std::size_t i = 0; i < pairings.size(); ++i) {
        EXPECT_EQ(pairings[i].measure1, &measures[i % 6]);
        EXPECT_EQ(pairings[i].measure2, &measures[i % 6]);
        if (i % 6 == 0)
            pairs.push_back(pairings[i].comparison1->scFilePath + " + " + pairings[i].comparison2->scFilePath);
    }
    EXPECT_EQ(pairings.size() % 6, 0u);
    return pairs;
}

using Lines = std::vector<std::string>;

// P1_a and P1_b share platform P1 and pair on rma. P1_b/mas5 has no partner within P1 but pairs
// with P1_b/rma by method. P2_a is the one comparison on another platform.
const core::Catalogue kFour = catalogueOf(
    {{"P1_a", "rma", "x_vs_y"}, {"P1_b", "mas5", "x_vs_y"}, {"P1_b", "rma", "x_vs_y"}, {"P2_a", "rma", "x_vs_y"}});

TEST(Pairings, OfTheFourComparisonCatalogue) {
    const Measures& m = core::significanceMeasures();
    EXPECT_EQ(comparisonPairsOf(pairingsOfExpsWithinPlatforms(m, kFour)), (Lines{"P1_a/rma/x_vs_y + P1_b/rma/x_vs_y"}));
    EXPECT_EQ(comparisonPairsOf(pairingsOfFirstExpsBetweenPlatforms(m, kFour)),
              (Lines{"P1_a/rma/x_vs_y + P2_a/rma/x_vs_y"}));
    EXPECT_EQ(comparisonPairsOf(pairingsOfNormMethodsWithinExps(m, kFour)),
              (Lines{"P1_b/mas5/x_vs_y + P1_b/rma/x_vs_y"}));
    const std::vector<Pairing> sig = pairingsOfSigMeasuresForEachFixedSampleComparison(m, kFour);
    // Four comparisons times fifteen unordered pairs of the six measures give 60. Entries 0 to 14
    // belong to the first comparison, and entry 15 starts the next.
    ASSERT_EQ(sig.size(), 60u);
    const Lines lines = describe(sig);
    EXPECT_EQ(lines[0], "P1_a/rma/x_vs_y p | P1_a/rma/x_vs_y fc");
    EXPECT_EQ(lines[4], "P1_a/rma/x_vs_y p | P1_a/rma/x_vs_y p|fc>2^0.5");
    EXPECT_EQ(lines[14], "P1_a/rma/x_vs_y p|fc>2^1.0 | P1_a/rma/x_vs_y p|fc>2^0.5");
    EXPECT_EQ(lines[15], "P1_b/mas5/x_vs_y p | P1_b/mas5/x_vs_y fc");
}

TEST(Pairings, PlatformOrderDiffersFromCatalogueOrder) {
    const core::Catalogue catalogue = catalogueOf(
        {{"P1_a", "n", "x_vs_y"}, {"P1_b", "n", "x_vs_y"}, {"P10_a", "n", "x_vs_y"}, {"P10_b", "n", "x_vs_y"}});
    const Measures& m = core::significanceMeasures();
    // Platform P1 before P10, although P10_a sorts before P1_a.
    EXPECT_EQ(comparisonPairsOf(pairingsOfExpsWithinPlatforms(m, catalogue)),
              (Lines{"P1_a/n/x_vs_y + P1_b/n/x_vs_y", "P10_a/n/x_vs_y + P10_b/n/x_vs_y"}));
    // Between platforms the pair is given as P10_a then P1_a, matching the catalogue's order, in
    // which P10_a sorts first.
    EXPECT_EQ(comparisonPairsOf(pairingsOfFirstExpsBetweenPlatforms(m, catalogue)),
              (Lines{"P10_a/n/x_vs_y + P1_a/n/x_vs_y"}));
}

TEST(Pairings, NeedTheSameOrderedSamplePair) {
    const core::Catalogue catalogue = catalogueOf({{"P1_a", "n", "liver_vs_kidney"},
                                                   {"P1_b", "n", "kidney_vs_liver"},
                                                   {"P1_a", "m", "kidney_vs_liver"},
                                                   {"P2_a", "n", "liver_vs_kidney"},
                                                   {"P2_b", "n", "kidney_vs_liver"}});
    const Measures& m = core::significanceMeasures();
    // liver_vs_kidney and kidney_vs_liver do not pair. So P1 and P2 have no within-platform pairs,
    // and P1_a's two methods form no method pair.
    EXPECT_TRUE(pairingsOfExpsWithinPlatforms(m, catalogue).empty());
    EXPECT_TRUE(pairingsOfNormMethodsWithinExps(m, catalogue).empty());
    // P1_b and P2_b are not first experiments.
    EXPECT_EQ(comparisonPairsOf(pairingsOfFirstExpsBetweenPlatforms(m, catalogue)),
              (Lines{"P1_a/n/liver_vs_kidney + P2_a/n/liver_vs_kidney"}));
    EXPECT_TRUE(pairingsOfExpsWithinPlatforms(m, {}).empty());
    // A single comparison still gives its fifteen measure pairs.
    EXPECT_EQ(pairingsOfSigMeasuresForEachFixedSampleComparison(m, catalogueOf({{"E", "n", "a_vs_b"}})).size(), 15u);
}

}  // namespace
}  // namespace concord
