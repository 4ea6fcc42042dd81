/*
 * Checks parseSamplePair, which splits a sample-pair name at _vs_. Also checks
 * loadSampleComparisons, which walks a tree of experiment, method and file directories into a
 * Catalogue, and the two groupings built from that catalogue.
 */
#include <gtest/gtest.h>

#include "core/catalogue.hpp"
#include "core/failure.hpp"
#include "test_util.hpp"

namespace core {
namespace {

TEST(ParseSamplePair, SplitsAtTheSeparator) {
    const struct {
        std::string name, first, second;
    } cases[] = {
        {"liver_vs_kidney", "liver", "kidney"},
        {"liver_vs_kidney.txt", "liver", "kidney.txt"},
        {"liver_vs_", "liver", ""},
        {"_vs_kidney", "", "kidney"},
        {"_vs_", "", ""},
        {"a_vs_vs_b", "a", "vs_b"},
    };
    // Either side may be empty, and a suffix stays with the second sample. a_vs_vs_b is accepted
    // and split at the first separator, although a second _vs_ overlaps it.
    for (const auto& c : cases) EXPECT_EQ(parseSamplePair(c.name), (SamplePair{c.first, c.second})) << c.name;
    // No separator, two separate separators, a different case and empty text all fail with the
    // same message.
    for (const std::string bad : {"liver", "a_vs_b_vs_c", "a_VS_b", "", "a_vs__vs_"}) {
        try {
            parseSamplePair(bad);
            ADD_FAILURE() << bad;
        } catch (const Failure& f) {
            EXPECT_STREQ(f.what(), "Sample pairs not recognized in sample pair string");
        }
    }
}

TEST(LoadSampleComparisons, WalksThreeLevelsInOrder) {
    testutil::ScratchDir dir;
    // Hidden experiment directories and hidden files add nothing. So do a subdirectory inside a
    // method directory, a file directly inside an experiment, and a method directory holding just
    // a hidden file.
    dir.write("P1_b/rma/x_vs_y", "");
    dir.write("P1_b/mas5/x_vs_y", "");
    dir.write("P1_a/rma/x_vs_y", "");
    dir.write("P1_a/rma/.hidden", "");
    dir.write("P1_a/rma/sub/ignored_vs_file", "");
    dir.write("P1_a/stray_file", "");
    dir.write("P10_a/rma/x_vs_y.txt", "");
    dir.write(".P2/rma/x_vs_y", "");
    dir.write("P3/empty/.keep", "");
    const std::string top = dir.path() + "/";  // a trailing "/" shows doubled in paths
    const Catalogue catalogue = loadSampleComparisons(top);
    std::vector<std::string> seen;
    for (const SampleComparison& c : catalogue) {
        seen.push_back(c.scExp.text() + "|" + c.scNormMethod.text() + "|" + samplePairText(c.scSamplePair) + "|" +
                       c.scFilePath.substr(top.size()));
    }
    // Names sort bytewise, so P10_a comes before P1_a, and within P1_b mas5 comes before rma.
    EXPECT_EQ(seen, (std::vector<std::string>{"P10_a|rma|x_vs_y.txt|/P10_a/rma/x_vs_y.txt",
                                              "P1_a|rma|x_vs_y|/P1_a/rma/x_vs_y", "P1_b|mas5|x_vs_y|/P1_b/mas5/x_vs_y",
                                              "P1_b|rma|x_vs_y|/P1_b/rma/x_vs_y"}));

    // P1_a and P1_b fall under platform P1 and P10_a under P10; P1 sorts first, with its three
    // comparisons.
    const auto byPlatform = sampleComparisonsByPlatform(catalogue);
    ASSERT_EQ(byPlatform.size(), 2u);
    EXPECT_EQ(byPlatform.begin()->first, Platform("P1"));
    EXPECT_EQ(byPlatform.begin()->second.size(), 3u);
    const auto byExpNorm = sampleComparisonsByExpNormMethod(catalogue);
    ASSERT_EQ(byExpNorm.size(), 4u);
    EXPECT_EQ(byExpNorm.begin()->first, std::pair(Exp("P10_a"), NormMethod("rma")));
    EXPECT_EQ(std::next(byExpNorm.begin(), 2)->first, std::pair(Exp("P1_b"), NormMethod("mas5")));
}

TEST(LoadSampleComparisons, RejectsABadFileNameAndAnUnlistableTop) {
    testutil::ScratchDir dir;
    // An empty top gives an empty catalogue, a missing top throws, and one file without a sample
    // pair fails the whole load.
    EXPECT_TRUE(loadSampleComparisons(dir.path()).empty());
    EXPECT_THROW(loadSampleComparisons(dir.path() + "/missing"), Failure);
    dir.write("E/n/notapair", "");
    EXPECT_THROW(loadSampleComparisons(dir.path()), Failure);
}

}  // namespace
}  // namespace core
