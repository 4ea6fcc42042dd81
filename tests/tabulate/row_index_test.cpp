#include "tabulate/row_index.hpp"

#include <gtest/gtest.h>

#include "tests/core/test_util.hpp"

#include <string>
#include <vector>

namespace tabulate {
namespace {

using Rows = std::vector<std::uint32_t>;

// The rows of `id` in `platform`, empty when the id has no entry.
Rows rowsOf(const RowIndex& index, const std::string& platform, const std::string& id) {
    const PlatformRows& rows = index.platform(core::Platform(platform));
    const PlatformRows::Entry* entry = rows.find(id);
    if (!entry) return {};
    EXPECT_EQ(entry->id.text(), id);
    const auto span = rows.rowsOf(*entry);
    return {span.begin(), span.end()};
}

// The rows of an id are those of refSeqsWith, in its order: last mapping row first, repeats kept.
TEST(RowIndex, GivesTheRowsOfRefSeqsWithInItsOrder) {
    testutil::ScratchDir dir;
    const std::string path = dir.write("mapping.tsv", {"RefSeq\tP1\tP2\tP1", "R2\tg1\tg1\tg1", "R1\tg1\t\tg2",
                                                       "R3\t\tg1", "R0\tg3\tx\ty\tbeyond the heading"});
    const core::MfrRefSeqsMap mapping = core::readMfrRefSeqsMapping(path);
    const Layout layout{{}, {}, rowRefSeqs(mapping)};
    ASSERT_EQ(layout.rowRefSeqs.size(), 4u);  // R0 R1 R2 R3
    const RowIndex index(mapping, layout);
    EXPECT_EQ(rowsOf(index, "P1", "g1"), (Rows{1, 2, 2}));
    EXPECT_EQ(rowsOf(index, "P1", "g2"), (Rows{1}));
    EXPECT_EQ(rowsOf(index, "P1", "y"), (Rows{0}));
    EXPECT_TRUE(rowsOf(index, "P1", "x").empty());
    EXPECT_TRUE(rowsOf(index, "P1", "").empty());
    EXPECT_EQ(rowsOf(index, "P2", "g1"), (Rows{3, 2}));
    EXPECT_TRUE(rowsOf(index, "P3", "g1").empty());
    for (const auto& [key, refSeqs] : mapping) {
        Rows expected;
        for (const core::RefSeq& r : refSeqs) expected.push_back(static_cast<std::uint32_t>(*rowIndex(layout, r)));
        EXPECT_EQ(rowsOf(index, key.first.text(), key.second.text()), expected) << key.second.text();
    }
}

// Enough ids for long probe sequences: every id of the mapping finds the
// rows of refSeqsWith, and ids that only resemble them find nothing.
TEST(RowIndex, AgreesWithRefSeqsWithOnManyIds) {
    testutil::ScratchDir dir;
    std::string content = "RefSeq\tP1\tP2\n";
    for (int i = 0; i < 3000; ++i) {
        content.append("R").append(std::to_string(i % 1000)).append("\t").append(std::to_string(i)).append("_at\t");
        if (i % 3 == 0) content.append(std::to_string(i / 2)).append("_x");
        content.append("\n");
    }
    const std::string path = dir.write("mapping.tsv", {content.substr(0, content.size() - 1)});
    const core::MfrRefSeqsMap mapping = core::readMfrRefSeqsMapping(path);
    const Layout layout{{}, {}, rowRefSeqs(mapping)};
    const RowIndex index(mapping, layout);
    for (const char* platform : {"P1", "P2"}) {
        for (int i = 0; i < 3100; ++i) {
            for (const std::string& id : {std::to_string(i) + "_at", std::to_string(i) + "_x", std::to_string(i)}) {
                core::SpotGeneIds spot{core::SpotId(0), core::Platform(platform), "", core::MfrGeneId(id), "", ""};
                Rows expected;
                for (const core::RefSeq& r : core::refSeqsWith(mapping, spot)) {
                    expected.push_back(static_cast<std::uint32_t>(*rowIndex(layout, r)));
                }
                ASSERT_EQ(rowsOf(index, platform, id), expected) << platform << " " << id;
            }
        }
    }
}

}  // namespace
}  // namespace tabulate
