/*
 * Exercises readTestResults, foldReadTestResults and loadTestResults on tab-separated files
 * written to a scratch folder, and the accessors of the TestResult records they return. Reading
 * only splits rows into records. Each accessor converts its own cell on first use, so a bad cell
 * or a row of the wrong width fails only when a field of that row is asked for. failureOf turns a
 * thrown Failure into its message so tests can compare the exact text.
 */
#include <gtest/gtest.h>

#include "core/failure.hpp"
#include "core/test_result.hpp"
#include "core/text_form.hpp"
#include "test_util.hpp"

namespace core {
namespace {

// Runs the action and returns the message of any Failure it throws, or "(no failure)" when it
// returns normally; other exceptions pass through uncaught.
std::string failureOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const Failure& f) {
        return f.what();
    }
    return "(no failure)";
}

TEST(ReadTestResults, ReadsTheExampleRow) {
    testutil::ScratchDir dir;
    // The header line is skipped; of the data row's 19 cells, the first, second, fifth, sixth and
    // ninth make up the spot and gene ids, and the rest give the p-value, t-value, mean intensity,
    // flag counts, group means and counts, with the "u" cells never read.
    const std::string path =
        dir.write("f", "header\nA1\tg1\tu\tu\tn1\tc1\tu\tu\t17\t0.01\t-3.2\tu\t8.5\t0\tNA\t7.9\t9.1\t4\t4\n");
    const ReadResults read = readTestResults(Platform("P1"), path);
    ASSERT_EQ(read.tests.size(), 1u);
    const TestResult& t = *read.tests[0];
    EXPECT_EQ(t.spotGeneIds(), (SpotGeneIds{SpotId(17), Platform("P1"), "A1", MfrGeneId("g1"), "n1", "c1"}));
    EXPECT_EQ(t.pVal(), 0.01);
    EXPECT_EQ(t.tVal(), -3.2);
    EXPECT_EQ(t.meanAllInts(), 8.5);
    EXPECT_EQ(t.badFlagsGrp1(), 0);
    // An "NA" optional flag count reads as no value rather than failing.
    EXPECT_EQ(t.badFlagsGrp2(), std::nullopt);
    EXPECT_EQ(t.meanGrp1(), 7.9);
    EXPECT_EQ(t.meanGrp2(), 9.1);
    EXPECT_EQ(t.countGrp1(), 4);
    EXPECT_EQ(t.countGrp2(), 4);
}

TEST(ReadTestResults, ReturnsRecordsInReverseFileOrder) {
    testutil::ScratchDir dir;
    const std::string path =
        dir.write("f", "\n" + testutil::resultRow("1", "0.1", "1", "2") + testutil::resultRow("2", "0.1", "1", "2") +
                           testutil::resultRow("3", "0.1", "1", "2"));
    const ReadResults read = readTestResults(Platform("P"), path);
    ASSERT_EQ(read.tests.size(), 3u);
    // The last data row, spot 3, comes first.
    EXPECT_EQ(read.tests[0]->spotId(), SpotId(3));
    EXPECT_EQ(read.tests[2]->spotId(), SpotId(1));
    // Folding visits every record, so adding 1 per row gives 3.
    const int count = foldReadTestResults(
        Platform("P"), [](int n, const TestResult&) { return n + 1; }, 0, path);
    EXPECT_EQ(count, 3);
}

TEST(ReadTestResults, AcceptsAHeaderOnlyAndRejectsAnEmptyFile) {
    testutil::ScratchDir dir;
    // A file holding only the header's newline gives no records, but a file with no line at all
    // fails with this fixed message.
    EXPECT_TRUE(readTestResults(Platform("P"), dir.write("h", "\n")).tests.empty());
    EXPECT_EQ(failureOf([&] { readTestResults(Platform("P"), dir.write("e", "")); }),
              "user error (Pattern match failure in do expression at ./TestResult:32:6-26)");
}

// The next file read reuses the buffers of a file let go: its records
// land where the last file's were, and nothing of the longer file before
// it shows through.
TEST(ReadTestResults, ReusesTheBuffersOfAFileLetGo) {
    testutil::ScratchDir dir;
    const auto fileOf = [&](const std::string& name, int rows) {
        std::string content = "header\n";
        for (int r = 1; r <= rows; ++r) {
            content += "A\tg\tu\tu\tn\tc\tu\tu\t" + std::to_string(r) + "\t0.5\t1\tu\t8\t0\t0\t7\t9\t4\t4\n";
        }
        return dir.write(name, content);
    };
    // The 5000-row file is loaded first; the 3-row and 4000-row files loaded after it are both
    // shorter, so each fits in the storage the first one left.
    const std::string longer = fileOf("long", 5000), shorter = fileOf("short", 3), middle = fileOf("middle", 4000);
    const TestResult* firstRecord = nullptr;
    {
        const TestResults file = loadTestResults(Platform("P1"), longer);
        // Only the address is kept; it is compared below and never followed after the file is
        // released at the end of the block.
        firstRecord = file.inFileOrder().data();
    }
    for (const auto& [path, rows] : {std::pair{shorter, 3}, std::pair{middle, 4000}}) {
        const TestResults file = loadTestResults(Platform("P1"), path);
        EXPECT_EQ(file.inFileOrder().data(), firstRecord) << path;
        ASSERT_EQ(file.inFileOrder().size(), static_cast<std::size_t>(rows)) << path;
        // The last row's spot and final cell show that the records end where the new file ends,
        // with no row of the longer file left past them.
        EXPECT_EQ(file.inFileOrder().back().spotIdCell(), std::to_string(rows)) << path;
        EXPECT_EQ(file.inFileOrder().back().countGrp2(), 4) << path;  // the row's last cell
    }
}

TEST(TestResult, ChecksWidthAndFieldsOnlyWhenUsed) {
    testutil::ScratchDir dir;
    const std::string bad = "a\tb\t\n";
    const std::string wide = "1\t2\t3\t4\t5\t6\t7\t8\t9\t10\t11\t12\t13\t14\t15\t16\t17\t18\t19\t20\n";
    const std::string badCount = testutil::resultRow("x", "NA", "", "2", "g", "8", "0", "0", "NA", "4 ");
    const std::string path = dir.write("f", "h\n" + bad + wide + "\n" + badCount);
    const ReadResults read = readTestResults(Platform("P"), path);  // nothing examined yet
    ASSERT_EQ(read.tests.size(), 4u);
    const TestResult& lastRow = *read.tests[0];
    // "NA" and an empty cell give no value for optional numbers rather than failing.
    EXPECT_EQ(lastRow.pVal(), std::nullopt);
    EXPECT_EQ(lastRow.meanGrp1(), std::nullopt);
    EXPECT_EQ(lastRow.meanGrp2(), 2.0);
    // Our own messages name the file and the line (the fifth) of the cell.
    EXPECT_EQ(failureOf([&] { lastRow.spotId(); }), core::quoted(path) + ":5: Spot id is not a number: \"x\"");
    EXPECT_EQ(failureOf([&] { lastRow.countGrp1(); }),
              core::quoted(path) + ":5: Required value missing: countGrp1 is \"NA\", not an integer");
    // A trailing blank is enough to reject an integer count.
    EXPECT_EQ(failureOf([&] { lastRow.countGrp2(); }),
              core::quoted(path) + ":5: Required value missing: countGrp2 is \"4 \", not an integer");
    EXPECT_EQ(lastRow.missingCountMessage(1), failureOf([&] { lastRow.countGrp1(); }));
    // Width failures quote every cell of the row but name no path or line.
    EXPECT_EQ(failureOf([&] { read.tests[1]->pVal(); }), "Got line of length 1: [\"\"]");
    EXPECT_EQ(failureOf([&] { read.tests[2]->meanGrp1(); }),
              "Got line of length 20: [\"1\",\"2\",\"3\",\"4\",\"5\",\"6\",\"7\",\"8\",\"9\",\"10\",\"11\",\"12\","
              "\"13\",\"14\",\"15\",\"16\",\"17\",\"18\",\"19\",\"20\"]");
    // Even platformId, which comes from the reader's argument, fails on a row of the wrong width.
    EXPECT_EQ(failureOf([&] { read.tests[3]->platformId(); }), "Got line of length 3: [\"a\",\"b\",\"\"]");
    EXPECT_EQ(failureOf([&] { read.tests[3]->pVal(); }), "Got line of length 3: [\"a\",\"b\",\"\"]");
}

TEST(TestResult, ReadsSpotIdsWithBlanksAroundAndRemembersConversions) {
    testutil::ScratchDir dir;
    // Blanks around the spot id are accepted, and the p-value is written with an exponent.
    const std::string path = dir.write("f", "h\n" + testutil::resultRow(" 12 ", "1e-3", "1", "2"));
    const ReadResults a = readTestResults(Platform("P1"), path);
    const ReadResults b = readTestResults(Platform("P2"), path);
    EXPECT_EQ(a.tests[0]->spotId(), SpotId(12));
    // spotId returns a reference to one stored value, so two calls give the same address: the
    // conversion is done once and kept.
    EXPECT_EQ(&a.tests[0]->spotId(), &a.tests[0]->spotId());
    EXPECT_EQ(a.tests[0]->pVal(), 1e-3);
    // The platform comes from the reader's argument, not the file: one file read as P1 and as P2
    // gives each its own platform.
    EXPECT_EQ(a.tests[0]->platformId(), Platform("P1"));
    EXPECT_EQ(b.tests[0]->platformId(), Platform("P2"));
}

}  // namespace
}  // namespace core
