/*
 * Tests for the checker. Each test builds a scratch tree of test result files, and often a mapping
 * file, then runs checkAll and compares the reported problems with expected ones in order: path,
 * line, column, severity and a fragment of the text. One test also runs concord and tabulate on
 * each tree and requires that they fail exactly when the checker reports a count or line-end
 * error. The rest cover entries the checker must skip, names that break concord's pairings, the
 * example trees, how single cells are read, and whether the checker's column table matches what
 * core::TestResults reads.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>

#include "../core/test_util.hpp"
#include "check/run.hpp"
#include "check/test_result_check.hpp"
#include "concord/run.hpp"
#include "core/failure.hpp"
#include "core/test_result.hpp"
#include "core/tsv.hpp"
#include "core/writer.hpp"
#include "tabulate/run.hpp"

namespace check {
namespace {

using testutil::resultRow;

// One problem the checker must report. Line and column 0 stand for the whole file or directory, as
// the cases below use them. Otherwise the column is the 1-based byte within the line where the
// problem lies.
struct Expected {
    std::string path;  // relative to the scratch folder
    std::size_t line;
    std::size_t column;
    Severity severity;
    std::string fragment;  // of the problem's text
};

// All problems, one per line and indented by two spaces, for failure messages. This shows the
// whole report when a count or a field does not match.
std::string describe(const std::vector<Problem>& problems) {
    std::string text;
    for (const Problem& p : problems) text += "  " + formatProblem(p) + "\n";
    return text;
}

// Checks that `problems` are exactly `expected`, in order, paths taken
// relative to `base`.
void expectProblems(const std::vector<Problem>& problems, const std::vector<Expected>& expected,
                    const std::string& base, const std::string& label) {
    // ASSERT, not EXPECT: when the counts differ it returns from this function before the loop, so
    // `problems[i]` is never read past its end. The calling test then goes on with its next case.
    ASSERT_EQ(problems.size(), expected.size()) << label << ":\n" << describe(problems);
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const Problem& got = problems[i];
        const Expected& want = expected[i];
        // Paths outside `base` are kept whole, so a problem reported somewhere unexpected shows
        // its full path and never matches a relative expected path by accident.
        const std::string path = got.path.starts_with(base) ? got.path.substr(base.size()) : got.path;
        EXPECT_EQ(path, want.path) << label << ": " << formatProblem(got);
        EXPECT_EQ(got.line, want.line) << label << ": " << formatProblem(got);
        EXPECT_EQ(got.column, want.column) << label << ": " << formatProblem(got);
        EXPECT_EQ(got.severity, want.severity) << label << ": " << formatProblem(got);
        // The text is matched by substring, so `fragment` may be any part of the message, such as
        // its start, a clause from its middle or its tail.
        EXPECT_NE(got.text.find(want.fragment), std::string::npos) << label << ": " << formatProblem(got);
    }
}

// Any first line serves as the header. The checker reads the first line as a heading, and "no
// header" below shows that a spot row in its place is reported.
const std::string kHeader = "h\n";
// Two data rows with gene ids g1 and g2, the second with an "NA" p-value. The clean tree must
// produce no problem at all, so an absent p-value is accepted.
const std::string kClean = kHeader + resultRow("1", "0.01", "7", "6", "g1") + resultRow("2", "NA", "5", "6", "g2");
// Maps NM_1 to g1 and NM_2 to g2 in the columns of both platforms P1 and P2, so every gene id of
// kClean is found whichever platform a file belongs to.
const std::string kMapping = "RefSeq\tP1\tP2\nNM_1\tg1\tg1\nNM_2\tg2\tg2\n";

// A tree in which every mode pairs every comparison: two platforms, two
// sites each, two normalization methods each, one sample pair.
void writeCleanTree(const testutil::ScratchDir& dir) {
    // Four experiments times two methods gives eight files, all named x_vs_y. Every site, platform
    // and normalization therefore has a partner, and no pairing warning arises.
    for (const char* exp : {"P1_a", "P1_b", "P2_a", "P2_b"}) {
        for (const char* method : {"rma", "mas5"})
            dir.write(std::string("tree/") + exp + "/" + method + "/x_vs_y", kClean);
    }
    // The mapping is written beside the tree, not in it, so the checker never sees it as an entry
    // of the tree.
    dir.write("map.tsv", kMapping);
}

// One scenario: `files` are written after the clean tree, so each one replaces a clean file or
// adds a new entry. `expected` is the full report, in the order the checker gives it.
struct Case {
    const char* name;
    std::vector<std::pair<std::string, std::string>> files;  // written over the clean tree
    std::vector<Expected> expected;
};

// A row whose gene name (column 5, read by no tool as a number) holds a NUL byte.
const std::string kNulInGeneName = [] {
    // Column 5 of the row holds "n". The tab-n-tab search finds the tab before it, and +2 is the
    // tab after it, so the NUL goes right after "n" and stays inside that cell.
    std::string row = resultRow("1", "0.01", "7", "6", "g1");
    return row.replace(row.find("\tn\t") + 2, 0, std::string(1, '\0'));
}();

// Short names for the severities, to keep the table of cases readable.
const Severity E = Severity::error;
const Severity W = Severity::warning;
// The file most cases overwrite: platform P1, site a, normalization rma.
const std::string kFile = "tree/P1_a/rma/x_vs_y";

// Every case runs on its own fresh scratch directory. A file added by one case can therefore never
// show up in another case's report.
TEST(CheckAll, ReportsEachProblemWithItsPlace) {
    const Case cases[] = {
        {"clean", {}, {}},
        {"CR-LF line ends",
         {{kFile, "h\r\nA\tg1\tu\tu\tn\tc\tu\tu\t1\t0.01\t1\tu\t8\t0\t0\t7\t6\t4\t4\r\n"}},
         {{kFile, 2, 42, E, "CR-LF line end: the tools keep the carriage return"}}},
        {"CR-LF on a header without data rows",
         {{kFile, "h\r\n"}},
         {{kFile, 0, 0, W, "no data rows"}, {kFile, 1, 2, W, "CR-LF line end: the carriage return stays"}}},
        {"CR-LF where the last count is unread",
         {{kFile, "h\r\nA\tq1\tu\tu\tn\tc\tu\tu\t1\t0.01\t1\tu\t8\t0\tNA\t7\t6\t4\t4\r\n"}},
         {{kFile, 1, 2, W, "CR-LF line end"}, {kFile, 0, 0, E, "none of the gene ids of its 1 row"}}},
        {"CR-LF on every line, counted once",
         {{kFile,
           "h\r\nA\tg1\tu\tu\tn\tc\tu\tu\t1\t0.01\t1\tu\t8\t0\t0\t7\t6\t4\t4\r\n"
           "A\tg2\tu\tu\tn\tc\tu\tu\t2\t0.01\t1\tu\t8\t0\t0\t7\t6\t4\t4\r\n"}},
         {{kFile, 2, 42, E, "(and 2 more lines like it)"}}},
        {"gzip-compressed", {{kFile, std::string("\x1f\x8b\x08\0\0\0\0\0", 8)}}, {{kFile, 0, 0, E, "gzip"}}},
        {"NUL byte in a text cell", {{kFile, kHeader + kNulInGeneName}}, {{kFile, 2, 11, W, "a NUL byte"}}},
        {"NUL byte in a number cell",
         {{kFile, kHeader + resultRow("1", std::string("0.0\0", 4), "7", "6", "g1")}},
         {{kFile, 2, 23, W, "a NUL byte"}, {kFile, 2, 20, E, "pVal \"0.0\\NUL\" is not a number"}}},
        {"last line without newline",
         {{kFile, kClean + "A\tg"}},
         {{kFile, 4, 4, E, "no newline"}, {kFile, 4, 4, E, "row of 2 cells"}}},
        {"short row",
         {{kFile, kHeader + "A\tg1\tu\n" + resultRow("2", "0.1", "5", "6", "g1")}},
         {{kFile, 2, 7, E, "row of 3 cells"}}},
        {"long row",
         {{kFile, kClean + "a\tb\tc\td\te\tf\tg\th\t3\tj\tk\tl\tm\tn\to\tp\tq\tr\ts\tt\n"}},
         {{kFile, 4, 39, E, "row of 20 cells"}}},
        {"blank line", {{kFile, kClean + "\n"}}, {{kFile, 4, 1, E, "empty line"}}},
        {"count with a carriage return",
         {{kFile, kHeader + resultRow("1", "0.01", "7", "6", "g1", "8", "0", "0", "47\r", "4")}},
         {{kFile, 2, 39, E, "countGrp1 \"47\\r\" is not a 32-bit integer"}}},
        {"count that no tool reads: its flag count absent, its gene id not in the mapping",
         {{kFile, kClean + resultRow("3", "0.01", "7", "6", "q3", "8", "NA", "0", "NA", "4")}},
         {{kFile, 4, 40, W, "countGrp1 \"NA\" is not a 32-bit integer: no tool reads it here"}}},
        {"count that tabulate reads: its gene id in the mapping",
         {{kFile, kHeader + resultRow("3", "0.01", "7", "6", "g1", "8", "NA", "0", "NA", "4") +
                      resultRow("2", "NA", "5", "6", "g2")}},
         {{kFile, 2, 40, E, "countGrp1 \"NA\" is not a 32-bit integer: a tool that reads it stops here"}}},
        {"count that concord's majority filter reads: its flag count present",
         {{kFile, kClean + resultRow("3", "0.01", "7", "6", "q3", "8", "0", "1", "4", "NA")}},
         {{kFile, 4, 41, E, "countGrp2 \"NA\" is not a 32-bit integer: a tool that reads it stops here"}}},
        {"spot id repeated within a file",
         {{kFile, kClean + resultRow("0x1", "0.01", "7", "6", "g1") + resultRow("2", "0.01", "7", "6", "g2")}},
         {{kFile, 4, 18, E,
           "spotId \"0x1\" repeats line 2: concord matches spots by spot id, and its overlaps can count the spot twice "
           "(and 1 more line"}}},
        {"one file none of whose ids is in the mapping",
         {{kFile, kHeader + resultRow("1", "0.01", "7", "6", "q1") + resultRow("2", "0.01", "7", "6", "q2")}},
         {{kFile, 0, 0, E,
           "none of the gene ids of its 2 rows (column 2) is in the mapping file's column for "
           "platform \"P1\""}}},
        {"ids that match the mapping only when case is ignored",
         {{kFile, kHeader + resultRow("1", "0.01", "7", "6", "G1") + resultRow("2", "0.01", "7", "6", "g2")}},
         {{kFile, 2, 0, E, "gene id \"G1\" matches the mapping file's \"g1\" only when case is ignored"}}},
        {"ids after the first found that match only when case is ignored",
         {{kFile, kHeader + resultRow("1", "0.01", "7", "6", "g1") + resultRow("2", "0.01", "7", "6", "G2") +
                      resultRow("3", "0.01", "7", "6", "G1")}},
         {{kFile, 3, 0, E,
           "gene id \"G2\" matches the mapping file's \"g2\" only when case is ignored: tabulate and "
           "-compare_platforms_with_refseq_mapping leave its row out (and 1 more row like it)"}}},
        {"an id in another case where the file before has the id itself",
         {{"tree/P1_b/rma/x_vs_y",
           kHeader + resultRow("1", "0.01", "7", "6", "g1") + resultRow("2", "NA", "5", "6", "G2")}},
         {{"tree/P1_b/rma/x_vs_y", 3, 0, E, "gene id \"G2\" matches the mapping file's \"g2\""}}},
        {"a long id in another case after the first found",
         {{"map.tsv", kMapping + "NM_3\tgene_with_a_name_of_over_24_bytes\t\n"},
          {kFile, kClean + resultRow("3", "0.01", "7", "6", "GENE_WITH_A_NAME_OF_OVER_24_BYTES")}},
         {{kFile, 4, 0, E, "gene id \"GENE_WITH_A_NAME_OF_OVER_24_BYTES\" matches"}}},
        {"one file's ids all in another case",
         {{kFile, kHeader + resultRow("1", "0.01", "7", "6", "G1") + resultRow("2", "0.01", "7", "6", "G2")}},
         {{kFile, 0, 0, E,
           "none of the gene ids of its 2 rows (column 2) is in the mapping file's column for "
           "platform \"P1\": tabulate and -compare_platforms_with_refseq_mapping find none of its "
           "genes; 2 of them match only when case is ignored (\"G1\" is \"g1\" in the mapping file)"}}},
        {"count not whole",
         {{kFile, kHeader + resultRow("1", "0.01", "7", "6", "g1", "8", "0", "0", "4", "4.5")}},
         {{kFile, 2, 41, E, "countGrp2 \"4.5\""}}},
        {"flag count not whole",
         {{kFile, kHeader + resultRow("1", "0.01", "7", "6", "g1", "8", "2.0")}},
         {{kFile, 2, 31, E, "badFlagsGrp1 \"2.0\" is not a 32-bit integer: the tools read it as an absent value"}}},
        {"p-value with a decimal comma",
         {{kFile, kHeader + resultRow("1", "1,5e-3", "7", "6", "g1")}},
         {{kFile, 2, 20, E, "pVal \"1,5e-3\" is not a number"}}},
        {"mean spelling infinity otherwise",
         {{kFile, kHeader + resultRow("1", "0.01", "-Inf", "6", "g1")}},
         {{kFile, 2, 35, E, "meanGrp1"}}},
        {"spot id not an integer",
         {{kFile, kHeader + resultRow("s1", "0.01", "7", "6", "g1")}},
         {{kFile, 2, 18, E, "spotId \"s1\""}}},
        {"empty file", {{kFile, ""}}, {{kFile, 0, 0, E, "empty file"}}},
        {"header only", {{kFile, kHeader}}, {{kFile, 0, 0, W, "no data rows"}}},
        {"no header", {{kFile, kClean.substr(kHeader.size())}}, {{kFile, 1, 1, E, "the first line reads as a spot"}}},
        {"file name without a sample pair",
         {{"tree/P1_a/rma/README.txt", "notes\n"}},
         {{"tree/P1_a/rma/README.txt", 0, 0, E, "Sample pairs not recognized in sample pair string"}}},
        {"experiment name without \"_\" that changes nothing",
         {{"tree/P3-a/rma/x_vs_y", kClean}, {"tree/P3-a/mas5/x_vs_y", kClean}},
         {{"tree/P3-a", 0, 0, W,
           "experiment name without \"_\": its platform is the whole name, \"P3-a\", and no other"},
          {"map.tsv", 1, 0, E, "no column for platform \"P3-a\" (experiment \"P3-a\")"},
          {"tree/P3-a", 0, 0, W,
           "-compare_sites: no comparison of this experiment pairs with another: it is the only experiment of platform "
           "\"P3-a\""}}},
        {"files and directories the tools skip",
         {{"tree/notes.txt", "x\n"}, {"tree/P1_a/notes.txt", "x\n"}, {"tree/P1_a/rma/old/x_vs_y", kClean}},
         {{"tree/notes.txt", 0, 0, W, "do not read it"},
          {"tree/P1_a/notes.txt", 0, 0, W, "do not read it"},
          {"tree/P1_a/rma/old", 0, 0, W, "do not look into it"}}},
        {"a comparison at one site only",
         {{"tree/P1_a/rma/z_vs_w", kClean}},
         {{"tree/P1_a/rma/z_vs_w", 0, 0, W,
           "-compare_sites: pairs with nothing: no other experiment of platform \"P1\" has normalization \"rma\" and "
           "sample pair \"z_vs_w\""},
          {"tree/P1_a/rma/z_vs_w", 0, 0, W, "-compare_platforms_with_refseq_mapping: pairs with nothing"},
          {"tree/P1_a/rma/z_vs_w", 0, 0, W, "-compare_normmethods: pairs with nothing"}}},
        {"CR-LF in the mapping",
         {{"map.tsv", "RefSeq\tP1\tP2\r\nNM_1\tg1\tg1\r\n"}},
         {{"map.tsv", 1, 13, E, "CR-LF line end"}}},
        {"repeated reference sequence",
         {{"map.tsv", kMapping + "NM_1\tg3\t\n"}},
         {{"map.tsv", 4, 1, W, "reference sequence \"NM_1\" repeats line 2"}}},
        {"mapping platform matching no experiment",
         {{"map.tsv", "RefSeq\tP1\tP2\tP9\nNM_1\tg1\tg1\tq\n"}},
         {{"map.tsv", 1, 14, W, "platform \"P9\" matches no experiment"}}},
        {"mapping platforms matching none",
         {{"map.tsv", "RefSeq\tHGU-1\nNM_1\tg1\n"}},
         {{"map.tsv", 1, 8, E, "platform \"HGU-1\" matches no experiment"},
          {"map.tsv", 1, 0, E, "no column for platform \"P1\""},
          {"map.tsv", 1, 0, E, "no column for platform \"P2\""}}},
        {"mapping ids the results never use",
         {{"map.tsv", "RefSeq\tP1\tP2\nNM_1\tg1\tG1\nNM_2\tg2\tG2\n"}},
         {{"map.tsv", 1, 11, E, "none of the 2 gene ids of platform \"P2\""}}},
        {"mapping cell beyond the heading",
         {{"map.tsv", kMapping + "NM_3\tg3\tg3\tg4\n"}},
         {{"map.tsv", 4, 12, E, "beyond the heading's last column"}}},
        {"empty mapping", {{"map.tsv", ""}}, {{"map.tsv", 0, 0, E, "empty file"}}},
    };
    // Each case gets a fresh clean tree. Its own files then go on top, in the order listed.
    for (const Case& c : cases) {
        testutil::ScratchDir dir;
        writeCleanTree(dir);
        for (const auto& [path, content] : c.files) dir.write(path, content);
        Report report;
        // The report is compared relative to the scratch directory, so the expected paths stay the
        // same whichever temporary directory ScratchDir picks.
        checkAll(dir.path() + "/tree", dir.path() + "/map.tsv", report);
        expectProblems(report.problems(), c.expected, dir.path() + "/", c.name);
    }
}

// Whether concord (its majority filter on, every comparison read, as
// -compare_sigmeasures pairs each with itself) or tabulate fails on the tree.
bool toolsFail(const std::string& top, const std::string& mapPath) {
    // Both tools write to /dev/null, so only whether they throw core::Failure matters here. Their
    // output is thrown away.
    const int devNull = ::open("/dev/null", O_WRONLY);
    core::Writer out(devNull, "standard output"), err(devNull, "standard error");
    bool failed = false;
    try {
        // Concord runs first, and its throw skips tabulate. That is enough, since the result only
        // asks whether either tool fails. The "10" is passed to concord as its last argument, as
        // it stands.
        concord::runConcord({"-compare_sigmeasures", "-ignore_spots_with_majority_flagged_sample", top, "10"},
                            {out, err});
        tabulate::runTabulate({mapPath, top}, {out, err});
    } catch (const core::Failure&) {
        // Any core::Failure from either tool counts as failing. Other exceptions are not caught
        // and would fail the test itself.
        failed = true;
    }
    ::close(devNull);
    // The descriptor is closed before returning, on both paths, because the catch block does not
    // leave the function.
    return failed;
}

// A data row with the given gene id, flag counts and counts.
std::string countRow(int spot, const std::string& geneId, const std::string& flags1, const std::string& flags2,
                     const std::string& count1, const std::string& count2, const std::string& end = "\n") {
    // The p-value, the two means and the sixth argument "8" are fixed. Only the gene id, the flag
    // counts and the counts vary, since those are the cells the count rules depend on.
    std::string row = resultRow(std::to_string(spot), "0.01", "7", "6", geneId, "8", flags1, flags2, count1, count2);
    // Drops the last byte of resultRow's row, which is its newline, and appends `end`. Passing
    // "\r\n" gives a CR-LF line whose last count cell keeps the carriage return.
    return row.substr(0, row.size() - 1) + end;
}

// A mapping file of platform P1: one line per reference sequence and gene id.
std::string mappingOf(std::initializer_list<std::pair<const char*, const char*>> lines) {
    // The heading names only platform P1. That is the platform of the experiment P1_a that every
    // case in the next test writes under.
    std::string text = "RefSeq\tP1\n";
    for (const auto& [refSeq, geneId] : lines) text += std::string(refSeq) + "\t" + geneId + "\n";
    return text;
}

// Every count cell that is not an integer (and every CR-LF line end, which
// spoils the last count) is an error exactly where a tool reads it: each
// case is also run through concord and tabulate, which must fail exactly
// when the checker reports such an error. Without a mapping file the
// checker takes every gene id as its own reference sequence; tabulate then
// gets that mapping.
TEST(CheckAll, CallsACountReadWhereTheToolsReadIt) {
    // Gene ids g1 to g3 each have their own reference sequence. The cases use q-ids for genes that
    // m does not hold, which tabulate therefore never reads.
    const std::string m = mappingOf({{"NM_1", "g1"}, {"NM_2", "g2"}, {"NM_3", "g3"}});
    const std::string h = "h\n";
    // Each case's files all go into one group, tree/P1_a/rma. Later and earlier comparisons are
    // therefore ordered within that single group.
    const struct {
        const char* name;
        std::string mapping;                                     // empty: none given to the checker
        std::vector<std::pair<std::string, std::string>> files;  // under tree/P1_a/rma/
        // Columns are zeroed in the filtered report below, so only path, line, severity and
        // fragment are compared here.
        std::vector<Expected> expected;  // the count and line-end problems, columns not compared
    } cases[] = {
        // concord's majority filter
        {"group 1 fails the filter: group 2's count is not looked at",
         m,
         {{"x_vs_y", h + countRow(1, "q1", "3", "0", "4", "NA")}},
         {{"x_vs_y", 2, 0, W,
           "countGrp2 \"NA\" is not a 32-bit integer: no tool reads it here (concord's majority "
           "filter: group 1 fails the filter first; tabulate: the mapping file has no reference "
           "sequence for its gene id)"}}},
        {"group 1 passes the filter: group 2's count is read",
         m,
         {{"x_vs_y", h + countRow(1, "q1", "2", "0", "4", "NA")}},
         {{"x_vs_y", 2, 0, E, "countGrp2 \"NA\" is not a 32-bit integer: a tool that reads it stops here"}}},
        {"group 1 without a flag count passes: group 2's count is read",
         m,
         {{"x_vs_y", h + countRow(1, "q1", "NA", "0", "4", "NA")}},
         {{"x_vs_y", 2, 0, E, "countGrp2 \"NA\""}}},
        {"group 1's count unreadable: concord stops there, before group 2",
         m,
         {{"x_vs_y", h + countRow(1, "q1", "1", "0", "NA", "NA")}},
         {{"x_vs_y", 2, 0, E, "countGrp1 \"NA\" is not a 32-bit integer: a tool that reads it stops here"},
          {"x_vs_y", 2, 0, W,
           "countGrp2 \"NA\" is not a 32-bit integer: no tool reads it here (concord's majority "
           "filter: it stops at group 1's count first"}}},
        {"no flag count: no count is read by concord",
         m,
         {{"x_vs_y", h + countRow(1, "q1", "NA", "NA", "x", "NA")}},
         {{"x_vs_y", 2, 0, W, "countGrp1 \"x\""}, {"x_vs_y", 2, 0, W, "countGrp2 \"NA\""}}},
        // tabulate: rows
        {"the first row of a reference sequence is read",
         m,
         {{"x_vs_y", h + countRow(1, "g1", "NA", "NA", "NA", "4") + countRow(2, "g1", "NA", "NA", "4", "4")}},
         {{"x_vs_y", 2, 0, E, "countGrp1 \"NA\" is not a 32-bit integer: a tool that reads it stops here"}}},
        {"a later row of the same reference sequence is not",
         m,
         {{"x_vs_y", h + countRow(1, "g1", "NA", "NA", "4", "4") + countRow(2, "g1", "NA", "NA", "NA", "4")}},
         {{"x_vs_y", 3, 0, W,
           "(concord's majority filter: its flag count is absent; tabulate: rows above it have "
           "its reference sequences, and the one nearest the top wins)"}}},
        {"a later row of another gene id of the same reference sequence is not",
         mappingOf({{"NM_1", "g1"}, {"NM_1", "g9"}}),
         {{"x_vs_y", h + countRow(1, "g1", "NA", "NA", "4", "4") + countRow(2, "g9", "NA", "NA", "NA", "4")}},
         {{"x_vs_y", 3, 0, W, "rows above it have its reference sequences"}}},
        {"a later row that still wins one of its reference sequences is read",
         mappingOf({{"NM_1", "g1"}, {"NM_1", "g9"}, {"NM_9", "g9"}}),
         {{"x_vs_y", h + countRow(1, "g1", "NA", "NA", "4", "4") + countRow(2, "g9", "NA", "NA", "NA", "4")}},
         {{"x_vs_y", 3, 0, E, "countGrp1 \"NA\""}}},
        {"an id without a reference sequence is not read",
         m,
         {{"x_vs_y", h + countRow(1, "q1", "NA", "NA", "NA", "4") + countRow(2, "g1", "NA", "NA", "4", "4")}},
         {{"x_vs_y", 2, 0, W, "tabulate: the mapping file has no reference sequence for its gene id"}}},
        {"a sample compared with itself: group 1's values win",
         m,
         {{"x_vs_x", h + countRow(1, "g1", "NA", "NA", "4", "NA")}},
         {{"x_vs_x", 2, 0, W, "tabulate: its sample is compared with itself, and group 1's values win"}}},
        {"a sample compared with itself: group 1's count is read",
         m,
         {{"x_vs_x", h + countRow(1, "g1", "NA", "NA", "NA", "4")}},
         {{"x_vs_x", 2, 0, E, "countGrp1"}}},
        // tabulate: comparisons of the group
        {"a later comparison with the sample and the reference sequence wins",
         m,
         {{"x_vs_y", h + countRow(1, "g1", "NA", "NA", "NA", "4")},
          {"x_vs_z", h + countRow(1, "g1", "0", "0", "4", "4")}},
         {{"x_vs_y", 2, 0, W,
           "tabulate: a later comparison of the group, \"x_vs_z\", has its sample and its "
           "reference sequences, and the later one wins)"}}},
        {"a later comparison with the sample as its second",
         m,
         {{"x_vs_y", h + countRow(1, "g1", "NA", "NA", "NA", "4")},
          {"z_vs_x", h + countRow(1, "g1", "0", "0", "4", "4")}},
         {{"x_vs_y", 2, 0, W, "a later comparison of the group, \"z_vs_x\","}}},
        {"a later comparison with the sample but not the reference sequence",
         m,
         {{"x_vs_y", h + countRow(1, "g1", "NA", "NA", "NA", "4")},
          {"x_vs_z", h + countRow(1, "g2", "0", "0", "4", "4")}},
         {{"x_vs_y", 2, 0, E, "countGrp1"}}},
        {"a later comparison with the reference sequence but not the sample",
         m,
         {{"x_vs_y", h + countRow(1, "g1", "NA", "NA", "NA", "4")},
          {"z_vs_w", h + countRow(1, "g1", "0", "0", "4", "4")}},
         {{"x_vs_y", 2, 0, E, "countGrp1"}}},
        {"an earlier comparison with the sample does not win",
         m,
         {{"a_vs_x", h + countRow(1, "g1", "0", "0", "4", "4")},
          {"x_vs_y", h + countRow(1, "g1", "NA", "NA", "NA", "4")}},
         {{"x_vs_y", 2, 0, E, "countGrp1"}}},
        {"later by sample pair, earlier by name",
         m,
         {{"x_vs_a", h + countRow(1, "g1", "NA", "NA", "NA", "4")},
          {"x.b_vs_x", h + countRow(1, "g1", "0", "0", "4", "4")}},
         {{"x_vs_a", 2, 0, W, "a later comparison of the group, \"x.b_vs_x\","}}},
        {"a later comparison in which the other sample's count wins",
         m,
         {{"x_vs_y", h + countRow(1, "g1", "NA", "NA", "4", "NA")},
          {"x_vs_z", h + countRow(1, "g1", "0", "0", "4", "4")}},
         {{"x_vs_y", 2, 0, E, "countGrp2"}}},
        {"the later comparison's own count is read",
         m,
         {{"x_vs_y", h + countRow(1, "g1", "0", "0", "4", "4")},
          {"x_vs_z", h + countRow(1, "g1", "NA", "NA", "NA", "4")}},
         {{"x_vs_z", 2, 0, E, "countGrp1"}}},
        {"a later comparison that has the reference sequence further down",
         m,
         {{"x_vs_y", h + countRow(1, "g1", "NA", "NA", "NA", "4") + countRow(2, "g2", "NA", "NA", "4", "4")},
          {"x_vs_z", h + countRow(1, "g3", "0", "0", "4", "4") + countRow(2, "g2", "0", "0", "4", "4") +
                         countRow(3, "g1", "0", "0", "4", "4")}},
         {{"x_vs_y", 2, 0, W, "a later comparison of the group, \"x_vs_z\","}}},
        // no mapping file: every gene id its own reference sequence
        {"without a mapping file, the first row of a gene id is read",
         "",
         {{"x_vs_y", h + countRow(1, "q1", "NA", "NA", "NA", "4") + countRow(2, "q1", "NA", "NA", "4", "4")}},
         {{"x_vs_y", 2, 0, E, "countGrp1"}}},
        {"without a mapping file, a later row of the gene id is not",
         "",
         {{"x_vs_y", h + countRow(1, "q1", "NA", "NA", "4", "4") + countRow(2, "q1", "NA", "NA", "NA", "4")}},
         {{"x_vs_y", 3, 0, W, "tabulate: a row above it has its gene id, and the one nearest the top wins)"}}},
        {"without a mapping file, a later comparison with the sample and gene id wins",
         "",
         {{"x_vs_y", h + countRow(1, "q1", "NA", "NA", "NA", "4")},
          {"x_vs_z", h + countRow(1, "q1", "0", "0", "4", "4")}},
         {{"x_vs_y", 2, 0, W,
           "a later comparison of the group, \"x_vs_z\", has its sample and its gene id, and the later one wins)"}}},
        {"without a mapping file, an empty gene id is not read",
         "",
         {{"x_vs_y", h + countRow(1, "", "NA", "NA", "NA", "4") + countRow(2, "q2", "0", "0", "4", "4")}},
         {{"x_vs_y", 2, 0, W, "tabulate: it has no gene id)"}}},
        // CR-LF line ends spoil the last count
        {"CR-LF where group 1 fails the filter",
         m,
         {{"x_vs_y", h + countRow(1, "q1", "3", "0", "4", "4", "\r\n")}},
         {{"x_vs_y", 2, 0, W, "CR-LF line end: the carriage return stays in the line's last cell"}}},
        {"CR-LF on a later row of the reference sequence",
         m,
         {{"x_vs_y", h + countRow(1, "g1", "NA", "NA", "4", "4") + countRow(2, "g1", "NA", "NA", "4", "4", "\r\n")}},
         {{"x_vs_y", 3, 0, W, "CR-LF line end: the carriage return stays"}}},
        {"CR-LF on every row, shown where it is first read",
         m,
         {{"x_vs_y", h + countRow(1, "g1", "NA", "NA", "4", "4", "\r\n") +
                         countRow(2, "g1", "NA", "NA", "4", "4", "\r\n") +
                         countRow(3, "g2", "NA", "NA", "4", "4", "\r\n")}},
         {{"x_vs_y", 2, 0, E,
           "CR-LF line end: the tools keep the carriage return as part of the line's last cell (and 2 more lines like "
           "it)"}}},
    };
    // Fresh scratch directory per case, with no clean tree. Only the case's own files exist, so
    // the "later comparison" cases see just the comparisons they list.
    for (const auto& c : cases) {
        testutil::ScratchDir dir;
        // The identity mapping gives tabulate a reference sequence "R_<id>" for every gene id in
        // the files. This mirrors the checker's rule that, without a mapping, each gene id is its
        // own reference sequence.
        std::string identity = "RefSeq\tP1\n";
        for (const auto& [name, content] : c.files) {
            dir.write("tree/P1_a/rma/" + name, content);
            const core::Table table(content, name);
            // Row 0 is the heading, so data rows start at 1. Cell 1 is the second column, which
            // holds the gene id.
            for (std::size_t r = 1; r < table.rows(); ++r) {
                const std::string geneId(table.row(r)[1]);
                // Empty gene ids get no mapping line, so tabulate reads no row that has no gene
                // id. This matches the case "an empty gene id is not read".
                if (!geneId.empty()) identity += "R_" + geneId + "\t" + geneId + "\n";
            }
        }
        // With a mapping in the case, both the checker and tabulate read it. With none, only
        // tabulate reads the identity file, and the checker is given no mapping at all.
        dir.write("map.tsv", c.mapping.empty() ? identity : c.mapping);
        Report report;
        // Passing std::nullopt is what makes the checker take each gene id as its own reference
        // sequence, as the test's comment above describes.
        checkAll(dir.path() + "/tree", c.mapping.empty() ? std::nullopt : std::optional(dir.path() + "/map.tsv"),
                 report);
        std::vector<Problem> counts;
        std::size_t errors = 0;
        for (const Problem& p : report.problems()) {
            // Only count problems and CR-LF problems are kept. Any other problem, such as pairing
            // warnings for a lone comparison, is ignored by this test.
            if (p.text.find("countGrp") == std::string::npos && p.text.find("CR-LF") == std::string::npos) continue;
            // Counts the errors among the kept problems. The tools must fail exactly when this is
            // not zero.
            errors += p.severity == E;
            counts.push_back(p);
            // Columns are zeroed so that expected entries written with column 0 match wherever the
            // cell lies.
            counts.back().column = 0;
        }
        expectProblems(counts, c.expected, dir.path() + "/tree/P1_a/rma/", c.name);
        // The test's central claim: the checker reports an error exactly when concord or tabulate
        // fails on the same tree, and a warning exactly where neither tool reads the bad cell.
        EXPECT_EQ(errors != 0, toolsFail(dir.path() + "/tree", dir.path() + "/map.tsv")) << c.name << ":\n"
                                                                                         << describe(report.problems());
    }
}

// Three odd entries in one clean tree. Each must be reported once, and the checker must go on to
// the next entry instead of stopping.
TEST(CheckAll, KeepsGoingAndNeverReadsThroughOddEntries) {
    testutil::ScratchDir dir;
    writeCleanTree(dir);
    // A symlink to a target that does not exist, placed where a comparison file would be. The
    // checker must report it as a broken link and not follow it.
    std::filesystem::create_symlink("nowhere", dir.path() + "/tree/P1_a/rma/a_vs_b");
    dir.write("tree/P1_b/rma/x_vs_y", "");
    dir.write("tree/P2_a/rma/x_vs_y", kClean + "A");
    Report report;
    // No mapping here, so no gene id problem can arise and only the three odd entries are
    // reported.
    checkAll(dir.path() + "/tree", std::nullopt, report);
    expectProblems(report.problems(),
                   {{"tree/P1_a/rma/a_vs_b", 0, 0, W, "broken link"},
                    {"tree/P1_b/rma/x_vs_y", 0, 0, E, "empty file"},
                    {"tree/P2_a/rma/x_vs_y", 4, 2, E, "no newline"},
                    {"tree/P2_a/rma/x_vs_y", 4, 2, E, "row of 1 cell,"}},
                   dir.path() + "/", "odd entries");

    // Neither path exists. The expected order is the mapping's "cannot read file" first, then the
    // directory's "cannot list directory".
    Report missing;
    checkAll(dir.path() + "/none", dir.path() + "/none.tsv", missing);
    expectProblems(missing.problems(),
                   {{"none.tsv", 0, 0, E, "cannot read file"}, {"none", 0, 0, E, "cannot list directory"}},
                   dir.path() + "/", "missing");
}

// Names that change what concord pairs are errors, with their likely cause;
// names that change nothing are not. Each tree is built from scratch, every
// file holding kClean.
TEST(CheckAll, ReportsNamesThatChangeThePairingsAsErrors) {
    // Only errors are compared in this test. Warnings about partners, which most of these small
    // trees produce, are left unchecked.
    const struct {
        const char* name;
        std::vector<std::string> files;  // under tree/
        // An empty list means the names must raise no error at all. Those cases pin down
        // near-misses that the checker must not call errors.
        std::vector<Expected> errors;    // the warnings are not compared
    } cases[] = {
        {"sites named apart by a suffix",
         {"P1_a/rma/x_vs_y", "P1_b/rma/x_vs_y.txt"},
         {{"tree", 0, 0, E,
           "-compare_sites pairs nothing of platform \"P1\" (experiments \"P1_a\", \"P1_b\"): concord writes no row "
           "for it; likely cause: sample pairs \"x_vs_y\" and \"x_vs_y.txt\" differ by the suffix \".txt\" "
           "(experiment \"P1_a\" and experiment \"P1_b\")"}}},
        {"sites naming the samples in the other order",
         {"P1_a/rma/kidney_vs_liver", "P1_b/rma/liver_vs_kidney"},
         {{"tree", 0, 0, E, "\"kidney_vs_liver\" and \"liver_vs_kidney\" differ in the order of the two samples"}}},
        {"normalizations named apart by case",
         {"P1_a/RMA/x_vs_y", "P1_b/rma/x_vs_y"},
         {{"tree", 0, 0, E, "likely cause: normalizations \"RMA\" and \"rma\" differ in case"}}},
        {"samples named apart by case, order and suffix at once",
         {"P1_a/rma/X_vs_y", "P1_b/rma/Y_vs_x.TSV"},
         {{"tree", 0, 0, E, "differ by the suffix \".TSV\" and in the order of the two samples and in case"}}},
        {"sites with nothing in common",
         {"P1_a/rma/a_vs_b", "P1_b/rma/c_vs_d"},
         {{"tree", 0, 0, E, "no two of them have a normalization and sample pair in common"}}},
        {"one site of three named apart",
         {"P1_a/rma/x_vs_y", "P1_b/rma/x_vs_y", "P1_c/rma/x_vs_y.txt"},
         {{"tree/P1_c", 0, 0, E,
           "-compare_sites: no comparison of this experiment pairs with another: likely cause: sample pairs "
           "\"x_vs_y.txt\" and \"x_vs_y\" differ by the suffix"}}},
        {"an extra comparison in the other order is no near miss",
         {"P1_a/rma/x_vs_y", "P1_a/rma/y_vs_x", "P1_b/rma/x_vs_y"},
         {}},
        {"normalizations of one experiment named apart",
         {"P1_a/rma/x_vs_y", "P1_a/mas5/x_vs_y.txt", "P1_b/rma/x_vs_y", "P1_b/mas5/x_vs_y"},
         {{"tree/P1_a/mas5/x_vs_y.txt", 0, 0, E, "-compare_sites: pairs with nothing: likely cause"},
          {"tree/P1_b/mas5/x_vs_y", 0, 0, E, "-compare_sites: pairs with nothing: likely cause"},
          {"tree/P1_a", 0, 0, E,
           "-compare_normmethods pairs nothing of this experiment (normalizations \"mas5\", \"rma\"): concord "
           "writes no row for it; likely cause: sample pairs \"x_vs_y\" and \"x_vs_y.txt\" differ by the suffix "
           "\".txt\" (normalization \"rma\" and normalization \"mas5\")"}}},
        {"platforms with nothing in common",
         {"P1_a/rma/x_vs_y", "P2_a/rma/z_vs_w"},
         {{"tree", 0, 0, E,
           "-compare_platforms_with_refseq_mapping pairs nothing of the first experiments of platforms \"P1\", "
           "\"P2\""}}},
        {"P1 beside P1_s1", {"P1/rma/x_vs_y", "P1_s1/rma/x_vs_y"}, {}},
        {"__MACOSX left by unzipping", {"P1_a/rma/x_vs_y", "P1_b/rma/x_vs_y", "__MACOSX/P1_a/rma/._x_vs_y"}, {}},
        {"sites named with \"-\"",
         {"H-a/rma/x_vs_y", "H-b/rma/x_vs_y"},
         {{"tree/H-a", 0, 0, E,
           "experiment name without \"_\": its platform is the whole name, \"H-a\", so the tools do not pair it "
           "with experiment \"H-b\" as platform \"H\""},
          {"tree/H-b", 0, 0, E, "experiment name without \"_\""}}},
        {"platforms named apart by case",
         {"P1_a/rma/x_vs_y", "p1_b/rma/x_vs_y"},
         {{"tree/P1_a", 0, 0, E,
           "platform \"P1\" differs from \"p1\" of experiment \"p1_b\" only in case: the tools do not pair them"},
          {"tree/p1_b", 0, 0, E, "platform \"p1\" differs from \"P1\""}}},
        {"a site named with a leading \"_\"",
         {"_P1_a/rma/x_vs_y", "P1_b/rma/x_vs_y"},
         {{"tree/_P1_a", 0, 0, E, "experiment name begins with \"_\": its platform is the empty name, so the tools"}}},
        // Only what users append to a file's name is a suffix.
        {"samples day.1 and day.2 are no near miss",
         {"P1_a/rma/x_vs_y", "P1_a/rma/x_vs_day.1", "P1_b/rma/x_vs_y", "P1_b/rma/x_vs_day.2"},
         {}},
        {"samples b.v1 and b.v2 are no near miss",
         {"P1_a/rma/x_vs_y", "P1_a/rma/a_vs_b.v1", "P1_b/rma/x_vs_y", "P1_b/rma/a_vs_b.v2"},
         {}},
        {"sample b.rep1 beside b is no near miss",
         {"P1_a/rma/x_vs_y", "P1_a/rma/a_vs_b.rep1", "P1_b/rma/x_vs_y", "P1_b/rma/a_vs_b"},
         {}},
        {"a suffix \".tsv\"",
         {"P1_a/rma/x_vs_y", "P1_a/rma/a_vs_b", "P1_b/rma/x_vs_y", "P1_b/rma/a_vs_b.tsv"},
         {{"tree/P1_a/rma/a_vs_b", 0, 0, E, "differ by the suffix \".tsv\""},
          {"tree/P1_b/rma/a_vs_b.tsv", 0, 0, E, "differ by the suffix \".tsv\""}}},
        {"a suffix \".xlsx\"",
         {"P1_a/rma/x_vs_y", "P1_a/rma/a_vs_b", "P1_b/rma/x_vs_y", "P1_b/rma/a_vs_b.xlsx"},
         {{"tree/P1_a/rma/a_vs_b", 0, 0, E, "differ by the suffix \".xlsx\""},
          {"tree/P1_b/rma/a_vs_b.xlsx", 0, 0, E, "differ by the suffix \".xlsx\""}}},
        {"suffixes \".csv\" and \".txt.gz\"",
         {"P1_a/rma/x_vs_y", "P1_a/rma/a_vs_b.csv", "P1_b/rma/x_vs_y", "P1_b/rma/a_vs_b.txt.gz"},
         {{"tree/P1_a/rma/a_vs_b.csv", 0, 0, E, "differ by the suffixes \".csv\" and \".txt.gz\""},
          {"tree/P1_b/rma/a_vs_b.txt.gz", 0, 0, E, "differ by the suffixes \".txt.gz\" and \".csv\""}}},
        {"a suffix \".TAB\" and a sample in another case",
         {"P1_a/rma/x_vs_y", "P1_a/rma/a_vs_b", "P1_b/rma/x_vs_y", "P1_b/rma/A_vs_b.TAB"},
         {{"tree/P1_a/rma/a_vs_b", 0, 0, E, "differ by the suffix \".TAB\" and in case"},
          {"tree/P1_b/rma/A_vs_b.TAB", 0, 0, E, "differ by the suffix \".TAB\" and in case"}}},
        // A name in UTF-8 at one site and in Latin-1 at the other.
        {"samples in UTF-8 and Latin-1",
         {"P1_a/rma/x_vs_y", "P1_a/rma/f\xc3\xb6tal_vs_adult", "P1_b/rma/x_vs_y", "P1_b/rma/f\xf6tal_vs_adult"},
         {{"tree/P1_a/rma/f\xc3\xb6tal_vs_adult", 0, 0, E,
           "-compare_sites: pairs with nothing: likely cause: sample pairs \"f\\195\\182tal_vs_adult\" and "
           "\"f\\246tal_vs_adult\" differ in encoding (UTF-8 and Latin-1) (experiment \"P1_a\" and experiment "
           "\"P1_b\")"},
          {"tree/P1_b/rma/f\xf6tal_vs_adult", 0, 0, E, "differ in encoding (Latin-1 and UTF-8)"}}},
        {"samples in UTF-8 and Latin-1 and in another case",
         {"P1_a/rma/f\xc3\xb6tal_vs_adult", "P1_b/rma/F\xd6TAL_vs_adult"},
         {{"tree", 0, 0, E, "differ in encoding (UTF-8 and Latin-1) and in case"}}},
        {"normalizations in UTF-8 and Latin-1",
         {"P1_a/r\xc3\xa9sum\xc3\xa9/x_vs_y", "P1_b/r\xe9sum\xe9/x_vs_y"},
         {{"tree", 0, 0, E,
           "normalizations \"r\\195\\169sum\\195\\169\" and \"r\\233sum\\233\" differ in "
           "encoding (UTF-8 and Latin-1)"}}},
        // Sites renamed two and two: every comparison pairs, but not across the halves.
        {"four sites, two naming a sample in another case",
         {"P1_a/rma/liver_vs_kidney", "P1_b/rma/liver_vs_kidney", "P1_c/rma/Liver_vs_kidney",
          "P1_d/rma/Liver_vs_kidney"},
         {{"tree/P1_a/rma/liver_vs_kidney", 0, 0, E,
           "-compare_sites: does not pair with experiment \"P1_c\" or experiment \"P1_d\", which name it otherwise "
           "(4 pairings lost in all); likely cause: sample pairs \"liver_vs_kidney\" and \"Liver_vs_kidney\" differ "
           "in case (experiment \"P1_a\" and experiment \"P1_c\")"}}},
        {"four sites, two adding \".tsv\"",
         {"P1_a/rma/x_vs_y", "P1_b/rma/x_vs_y", "P1_c/rma/x_vs_y.tsv", "P1_d/rma/x_vs_y.tsv"},
         {{"tree/P1_a/rma/x_vs_y", 0, 0, E,
           "(4 pairings lost in all); likely cause: sample pairs \"x_vs_y\" and "
           "\"x_vs_y.tsv\" differ by the suffix \".tsv\""}}},
        {"four sites, two naming the samples in the other order",
         {"P1_a/rma/x_vs_y", "P1_b/rma/x_vs_y", "P1_c/rma/y_vs_x", "P1_d/rma/y_vs_x"},
         {{"tree/P1_a/rma/x_vs_y", 0, 0, E, "differ in the order of the two samples"}}},
        {"four sites, two in Latin-1",
         {"P1_a/rma/f\xc3\xb6tal_vs_x", "P1_b/rma/f\xc3\xb6tal_vs_x", "P1_c/rma/f\xf6tal_vs_x",
          "P1_d/rma/f\xf6tal_vs_x"},
         {{"tree/P1_a/rma/f\xc3\xb6tal_vs_x", 0, 0, E, "differ in encoding (UTF-8 and Latin-1)"}}},
        {"three sites and one: the one pairs with nothing",
         {"P1_a/rma/x_vs_y", "P1_b/rma/x_vs_y", "P1_c/rma/x_vs_y", "P1_d/rma/X_vs_y", "P1_d/rma/a_vs_b",
          "P1_a/rma/a_vs_b"},
         {{"tree/P1_d/rma/X_vs_y", 0, 0, E,
           "-compare_sites: pairs with nothing: likely cause: sample pairs \"X_vs_y\" and \"x_vs_y\" differ in case"}}},
        {"four sites, every two sharing one spelling",
         {"P1_a/rma/x_vs_y", "P1_b/rma/x_vs_y", "P1_c/rma/x_vs_y", "P1_c/rma/X_vs_y", "P1_d/rma/X_vs_y",
          "P1_d/rma/x_vs_y"},
         {}},
        {"four normalizations, two naming a sample in another case",
         {"P1_a/rma/liver_vs_kidney", "P1_a/mas5/liver_vs_kidney", "P1_a/plier/Liver_vs_kidney",
          "P1_a/gcrma/Liver_vs_kidney"},
         {{"tree/P1_a/gcrma/Liver_vs_kidney", 0, 0, E,
           "-compare_normmethods: does not pair with normalization \"mas5\" or normalization \"rma\", which name it "
           "otherwise (4 pairings lost in all)"}}},
        {"four platforms, two naming a sample in another case",
         {"P1_a/rma/x_vs_y", "P2_a/rma/x_vs_y", "P3_a/rma/X_vs_y", "P4_a/rma/X_vs_y"},
         {{"tree/P1_a/rma/x_vs_y", 0, 0, E,
           "-compare_platforms_with_refseq_mapping: does not pair with experiment \"P3_a\" or experiment "
           "\"P4_a\", which name it otherwise (4 pairings lost in all)"}}},
        // An extra site that sorts first keeps its platform out of -compare_platforms_with_refseq_mapping.
        {"an extra site first on one of two platforms",
         {"P1_0/rma/z_vs_w", "P1_a/rma/z_vs_w", "P1_a/rma/x_vs_y", "P2_a/rma/x_vs_y"},
         {{"tree", 0, 0, E,
           "-compare_platforms_with_refseq_mapping pairs nothing of the first experiments of platforms \"P1\", "
           "\"P2\": concord writes no row for it; likely cause: experiment \"P1_0\" sorts first on platform \"P1\", "
           "and concord compares a platform through its first experiment alone: experiment \"P1_a\" has "
           "normalization \"rma\" and sample pair \"x_vs_y\", as experiment \"P2_a\" has"}}},
        {"an extra site first on one of three platforms",
         {"P1_0/rma/z_vs_w", "P1_a/rma/z_vs_w", "P1_a/rma/x_vs_y", "P2_a/rma/x_vs_y", "P3_a/rma/x_vs_y"},
         {{"tree/P1_0", 0, 0, E,
           "-compare_platforms_with_refseq_mapping: no comparison of this experiment pairs with another: likely "
           "cause: experiment \"P1_0\" sorts first on platform \"P1\", and concord compares a platform through its "
           "first experiment alone: experiment \"P1_a\" has normalization \"rma\" and sample pair \"x_vs_y\", as "
           "experiment \"P2_a\" has"}}},
        {"an extra site first on one of four platforms",
         {"P1_0/rma/z_vs_w", "P1_a/rma/z_vs_w", "P1_a/rma/x_vs_y", "P2_a/rma/x_vs_y", "P3_a/rma/x_vs_y",
          "P4_a/rma/x_vs_y"},
         {{"tree/P1_0", 0, 0, E, "likely cause: experiment \"P1_0\" sorts first on platform \"P1\""}}},
        {"extra sites first on both of two platforms",
         {"P1_0/rma/z_vs_w", "P1_a/rma/z_vs_w", "P1_a/rma/x_vs_y", "P2_0/rma/v_vs_u", "P2_a/rma/v_vs_u",
          "P2_a/rma/x_vs_y"},
         {{"tree", 0, 0, E, "likely cause: experiment \"P1_0\" sorts first on platform \"P1\""}}},
        {"a platform of three with nothing in common", {"P1_a/rma/z_vs_w", "P2_a/rma/x_vs_y", "P3_a/rma/x_vs_y"}, {}},
    };
    // Each tree holds only the case's files, all with kClean's content. Only the names differ, so
    // every error comes from the names alone.
    for (const auto& c : cases) {
        testutil::ScratchDir dir;
        for (const std::string& file : c.files) dir.write("tree/" + file, kClean);
        Report report;
        // Without a mapping the checker does no mapping checks, so mapping problems cannot mix
        // into the errors compared here.
        checkAll(dir.path() + "/tree", std::nullopt, report);
        std::vector<Problem> errors;
        for (const Problem& p : report.problems()) {
            if (p.severity == E) errors.push_back(p);
        }
        expectProblems(errors, c.errors, dir.path() + "/", c.name);
    }

    // The name that the mapping file's heading gives a platform.
    testutil::ScratchDir dir;
    // Experiment HGU-a has no "_", so its platform is the whole name. The mapping's heading has a
    // column "HGU", which that name does not match.
    for (const char* file : {"P1_a/rma/x_vs_y", "P1_b/rma/x_vs_y", "HGU-a/rma/x_vs_y"})
        dir.write(std::string("tree/") + file, kClean);
    // The heading's "HGU" column is what the expected message must name as the column that
    // tabulate and -compare_platforms_with_refseq_mapping do not use.
    dir.write("map.tsv", "RefSeq\tP1\tHGU\nNM_1\tg1\tg1\n");
    Report report;
    checkAll(dir.path() + "/tree", dir.path() + "/map.tsv", report);
    // The searched text begins with the closing quote of the path and the colon after it. It
    // therefore matches only a problem whose path ends in /tree/HGU-a.
    EXPECT_NE(describe(report.problems())
                  .find("/tree/HGU-a\": error: experiment name without \"_\": its platform is the whole name, "
                        "\"HGU-a\", so tabulate and -compare_platforms_with_refseq_mapping do not read it with the "
                        "mapping file's column \"HGU\""),
              std::string::npos)
        << describe(report.problems());
}

// Every example tree is clean: no errors, and only warnings that are true of it.
TEST(CheckAll, FindsTheExamplesClean) {
    // The path is taken relative to the working directory, so the test expects to run two levels
    // below the directory that holds examples.
    const std::filesystem::path examples = "../../examples";
    std::size_t trees = 0;
    for (const auto& entry : std::filesystem::directory_iterator(examples)) {
        // Each example is a directory holding a tree, with an optional refseq_mapping.tsv. Entries
        // without a tree directory are skipped and not counted.
        const std::filesystem::path tree = entry.path() / "tree", mapping = entry.path() / "refseq_mapping.tsv";
        if (!std::filesystem::is_directory(tree)) continue;
        ++trees;
        Report report;
        // An example without a mapping file is checked without one, as the tools would run on it.
        checkAll(tree.string(), std::filesystem::exists(mapping) ? std::optional(mapping.string()) : std::nullopt,
                 report);
        // The examples must produce no error at all. Any warnings are checked next, one by one.
        EXPECT_EQ(report.errors(), 0u) << tree << ":\n" << describe(report.problems());
        // Only these four kinds of warning are allowed. Any other warning means the checker finds
        // a problem in a tree that is meant to be correct.
        for (const Problem& p : report.problems()) {
            // Several probes of one gene repeat a reference sequence; a tree of one platform,
            // or one site of a platform, leaves some mode without partners.
            const bool genuine = p.text.find("repeats line") != std::string::npos ||
                                 p.text.find("pairs with nothing") != std::string::npos ||
                                 p.text.find("pairs with another") != std::string::npos ||
                                 p.text.find("pairs nothing") != std::string::npos;
            EXPECT_TRUE(genuine) << formatProblem(p);
        }
    }
    // At least two trees must have been checked, so the checks above did not pass by finding
    // nothing.
    EXPECT_GE(trees, 2u);

    // The synthetic example is compared in full: exactly one warning, that P10_siteA is its
    // platform's only experiment.
    Report synthetic;
    checkAll("../../examples/synthetic/tree", "../../examples/synthetic/refseq_mapping.tsv", synthetic);
    expectProblems(synthetic.problems(),
                   {{"synthetic/tree/P10_siteA", 0, 0, W, "the only experiment of platform \"P10\""}},
                   "../../examples/", "examples/synthetic");
}

// Single cells against the checker's reading rules. For example, pVal accepts " 7", "NA", "NaN"
// and "Infinity" but not "7 ", "inf", ".5" or a trailing CR. countGrp1 accepts "0x1F" but not "NA"
// or an empty cell, and spotId accepts " 12 " and "1e999" but not "12.5".
TEST(CellProblem, ReadsCellsAsTheToolsDo) {
    // Finds a column by its field name. It throws std::logic_error for an unknown name, so a
    // misspelled field in the table fails the test instead of matching nothing.
    const auto column = [](const char* field) {
        for (const NumberColumn& c : kNumberColumns) {
            if (std::string_view(c.field) == field) return c;
        }
        throw std::logic_error(field);
    };
    const struct {
        const char* field;
        std::string cell;
        bool problem;
    } cases[] = {
        {"pVal", "0.05", false},       {"pVal", "NA", false},
        {"pVal", "", false},           {"pVal", "n/a", false},
        {"pVal", "NaN", false},        {"pVal", "Infinity", false},
        {"pVal", " 7", false},         {"pVal", "7 ", true},
        {"pVal", "1,5", true},         {"pVal", "inf", true},
        {"pVal", ".5", true},          {"pVal", "0.05\r", true},
        {"badFlagsGrp2", "3", false},  {"badFlagsGrp2", "NA", false},
        {"badFlagsGrp2", "3.0", true}, {"badFlagsGrp2", "4294967296", true},
        {"countGrp1", "0x1F", false},  {"countGrp1", "NA", true},
        {"countGrp1", "", true},       {"spotId", " 12 ", false},
        {"spotId", "1e999", false},    {"spotId", "12.5", true},
    };
    // Any non-empty text from cellProblem counts as a problem. An empty string means the cell is
    // accepted.
    for (const auto& c : cases) {
        EXPECT_EQ(!cellProblem(column(c.field), c.cell).empty(), c.problem) << c.field << " " << c.cell;
    }
}

// The checker's column table must be the columns the tools read.
TEST(NumberColumns, AreTheColumnsTestResultsRead) {
    // A line of kResultColumns cells, where cell c holds the number c. Every value the reader
    // returns is therefore its own 1-based column number, for example pVal read as 10 if it lies
    // in column 10.
    std::string line;
    for (std::size_t c = 1; c <= kResultColumns; ++c) line += std::to_string(c) + (c == kResultColumns ? "\n" : "\t");
    // The line is parsed through core::TestResults under a header "h", the same reader the tools
    // use. It is not parsed through the checker.
    const core::Platform platform("P");
    const core::TestResults file(platform, "t", core::Table("h\n" + line, "t"));
    const core::TestResult& row = file.inFileOrder()[0];
    // One entry per numeric field of the row, each read with the row's own accessor. The spot id
    // is read through asInt64 and then widened to double.
    const std::map<std::string, double> read = {
        {"spotId", static_cast<double>(*row.spotId().asInt64())},
        {"pVal", *row.pVal()},
        {"tVal", *row.tVal()},
        {"meanAllInts", *row.meanAllInts()},
        {"badFlagsGrp1", *row.badFlagsGrp1()},
        {"badFlagsGrp2", *row.badFlagsGrp2()},
        {"meanGrp1", *row.meanGrp1()},
        {"meanGrp2", *row.meanGrp2()},
        {"countGrp1", row.countGrp1()},
        {"countGrp2", row.countGrp2()},
    };
    // Equal sizes, together with the check of each field below, mean no column is missing from
    // either the checker's table or this list.
    ASSERT_EQ(read.size(), std::size(kNumberColumns));
    // Each field's column in the checker's table must equal the column the reader took its value
    // from.
    for (const NumberColumn& c : kNumberColumns) EXPECT_EQ(read.at(c.field), static_cast<double>(c.column)) << c.field;
    // The gene id cell is text, not a number, so it is compared as the column number's decimal
    // spelling.
    EXPECT_EQ(row.geneIdMfrText(), std::to_string(kMfrGeneIdColumn));
}

}  // namespace
}  // namespace check
