/*
 * Tests the two readers of a tab-separated mapping file whose heading names a platform for each
 * column after the first: readMfrRefSeqsMapping gathers RefSeqs by platform and manufacturer gene
 * id, and readRefSeqMfrMapping maps a RefSeq and platform to one gene id. Each test writes its
 * file into a ScratchDir.
 */
#include <gtest/gtest.h>

#include "core/failure.hpp"
#include "core/refseq_mapping.hpp"
#include "test_util.hpp"

namespace core {
namespace {

// Looks up by platform and manufacturer gene id only; the spot is 1 and the other fields are
// empty.
std::vector<std::string> refSeqTexts(const MfrRefSeqsMap& map, const std::string& platform, const std::string& id) {
    std::vector<std::string> texts;
    const SpotGeneIds ids{SpotId(1), Platform(platform), "", MfrGeneId(id), "", ""};
    for (const RefSeq& r : refSeqsWith(map, ids)) texts.push_back(r.text());
    return texts;
}

using Texts = std::vector<std::string>;

TEST(MappingFile, ReadsBothDirectionsLastRowFirst) {
    testutil::ScratchDir dir;
    // A cell past the last heading ("beyond") and empty gene cells are not read, a row with only a
    // RefSeq adds nothing, and an empty RefSeq cell still maps.
    const std::string path = dir.write("m",
                                       "RefSeq\tP\tQ\n"
                                       "R1\tM\t\tbeyond\n"
                                       "R2\tM\tK\n"
                                       "R3\n"
                                       "R1\tN\n"
                                       "\tE\n"
                                       "R4\t\tK\n");
    const MfrRefSeqsMap mfr = readMfrRefSeqsMapping(path);
    EXPECT_EQ(refSeqTexts(mfr, "P", "M"), (Texts{"R2", "R1"}));
    EXPECT_EQ(refSeqTexts(mfr, "Q", "K"), (Texts{"R4", "R2"}));
    EXPECT_EQ(refSeqTexts(mfr, "P", "E"), (Texts{""}));
    EXPECT_EQ(refSeqTexts(mfr, "Q", "M"), Texts{});
    EXPECT_EQ(refSeqTexts(mfr, "X", "M"), Texts{});
    EXPECT_EQ(refSeqTexts(mfr, "P", "beyond"), Texts{});
    // The four entries are P/M, Q/K, P/N and P/E.
    EXPECT_EQ(mfr.size(), 4u);

    const RefSeqMfrMap ref = readRefSeqMfrMapping(path);
    EXPECT_EQ(ref.at({RefSeq("R1"), Platform("P")}), MfrGeneId("N"));  // later row replaces
    EXPECT_EQ(ref.at({RefSeq("R2"), Platform("P")}), MfrGeneId("M"));
    // Five keys: R1/P, R2/P, R2/Q, R4/Q and the empty RefSeq under P.
    EXPECT_EQ(ref.size(), 5u);
}

TEST(MappingFile, RepeatsAreKeptAndHeadingsMayRepeat) {
    testutil::ScratchDir dir;
    const MfrRefSeqsMap mfr = readMfrRefSeqsMapping(dir.write("m", "x\tP\tP\nR\tM\tM\n"));
    EXPECT_EQ(refSeqTexts(mfr, "P", "M"), (Texts{"R", "R"}));
}

TEST(MappingFile, HeadingOnlyGivesEmptyMapsAndAnEmptyFileFails) {
    testutil::ScratchDir dir;
    EXPECT_TRUE(readMfrRefSeqsMapping(dir.write("h", "RefSeq\tP\n")).empty());
    EXPECT_TRUE(readMfrRefSeqsMapping(dir.write("one", "RefSeq\nR1\n")).empty());
    try {
        readMfrRefSeqsMapping(dir.write("e", ""));
        ADD_FAILURE();
    } catch (const Failure& f) {
        EXPECT_STREQ(f.what(), "user error (Pattern match failure in do expression at ./RefSeqMapping:19:6-18)");
    }
}

}  // namespace
}  // namespace core
