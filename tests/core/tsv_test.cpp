/*
 * Tests parseTSVFile, which splits a file into a Table of rows of tab-separated cells, and the
 * Failure messages it throws for an unterminated last line or a file it cannot read. cellsOf
 * copies a Table into nested vectors of strings so whole tables compare with EXPECT_EQ.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include "core/failure.hpp"
#include "core/text_form.hpp"
#include "core/tsv.hpp"
#include "test_util.hpp"

namespace core {
namespace {

std::vector<std::vector<std::string>> cellsOf(const Table& table) {
    std::vector<std::vector<std::string>> rows;
    for (std::size_t r = 0; r < table.rows(); ++r) {
        const Row row = table.row(r);
        auto& cells = rows.emplace_back();
        for (std::size_t c = 0; c < row.size(); ++c) cells.emplace_back(row[c]);
    }
    return rows;
}

using Rows = std::vector<std::vector<std::string>>;

TEST(ParseTSVFile, SplitsLinesIntoCells) {
    // Every line ends in a newline; an empty line is one empty cell, an empty file has no rows,
    // and carriage returns, quotes and backslashes stay in the cells as written.
    const struct {
        std::string content;
        Rows rows;
    } cases[] = {
        {"a\tb\n\nc\n", {{"a", "b"}, {""}, {"c"}}},
        {"x\t\ty\n", {{"x", "", "y"}}},
        {"\ta\t\n", {{"", "a", ""}}},
        {"", {}},
        {"\n", {{""}}},
        {"a\r\n\"q\"\\\n", {{"a\r"}, {"\"q\"\\"}}},
    };
    testutil::ScratchDir dir;
    for (const auto& c : cases) {
        EXPECT_EQ(cellsOf(parseTSVFile(dir.write("f", c.content))), c.rows) << c.content;
    }
}

TEST(ParseTSVFile, ReportsAnUnterminatedLastLineWithTabStopColumns) {
    // Columns follow tab stops of eight: in "1234567\tx" the seventh character ends at column 8,
    // the tab moves to column 9, x fills it and the end is column 10; in "12345678\t" the tab goes
    // from column 9 to 17.
    const struct {
        std::string content, position;
    } cases[] = {
        {"a\tb\nc\td", "(line 2, column 10)"}, {"abc", "(line 1, column 4)"},         {"\t", "(line 1, column 9)"},
        {"1234567\tx", "(line 1, column 10)"}, {"12345678\t", "(line 1, column 17)"}, {"a\n\nb", "(line 3, column 2)"},
    };
    testutil::ScratchDir dir;
    // One path is rewritten for every case, so each expected message names the same file.
    const std::string path = dir.write("f", "");
    for (const auto& c : cases) {
        dir.write("f", c.content);
        try {
            parseTSVFile(path);
            ADD_FAILURE() << "no failure for " << c.content;
        } catch (const Failure& f) {
            EXPECT_EQ(f.what(),
                      "\"" + path + "\" " + c.position + ":\nunexpected end of input\nexpecting \"\\t\" or new-line");
        }
    }
}

TEST(ParseTSVFile, NamesThePathAndReasonWhenItCannotRead) {
    testutil::ScratchDir dir;
    const std::string fifo = dir.path() + "/fifo";
    // A fifo would block a plain open, so it must be refused at once as not a regular file.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // A sparse file of 5 GiB whose last byte is no newline: refused for its
    // size before any of it is read, so before the grammar is looked at.
    const std::string huge = dir.write("huge", "");
    ASSERT_EQ(::truncate(huge.c_str(), 5LL << 30), 0);
    const struct {
        std::string path, reason;
    } cases[] = {
        {dir.path() + "/missing", "No such file or directory"},
        {dir.path() + "/new\nline", "No such file or directory"},  // stays one line
        {fifo, "not a regular file"},  // fails at once instead of blocking
        {dir.path(), "Is a directory"},
        {huge, "larger than 4 GiB"},
    };
    for (const auto& c : cases) {
        try {
            parseTSVFile(c.path);
            ADD_FAILURE() << "no failure for " << c.path;
        } catch (const Failure& f) {
            EXPECT_EQ(std::string(f.what()), core::quoted(c.path) + ": cannot read file: " + c.reason);
            // Because the path is passed through core::quoted, even a path containing a newline
            // leaves the message on one line.
            EXPECT_EQ(std::string(f.what()).find('\n'), std::string::npos) << f.what();
        }
    }
}

}  // namespace
}  // namespace core
