// Reading an input file the way the tools do (whole, then split into rows of
// tab-separated cells), after the checks that decide whether its rows mean
// anything: readable, not compressed, last line ended.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "check/problems.hpp"
#include "core/tsv.hpp"

namespace check {

// The file's rows, or no value when they mean nothing (unreadable,
// compressed); those problems are reported. A NUL byte is reported (a
// warning: the tools keep it as a character). A last line without its
// newline is reported and then read as if it had one, so that the other
// lines are still checked. Adds the file's size to `bytesRead`.
std::optional<core::Table> readTextFile(const std::string& path, FileProblems& problems, std::uint64_t& bytesRead);

// The row's cells with the carriage return of a CR-LF line end taken off the
// last one: what the cells would be with the intended line ends, so that
// the other problems are reported apart from it.
class Line {
public:
    Line(const core::Row& row, std::size_t lineNumber);
    // Reports a CR-LF line end (once per file, with a count): an error when
    // a tool reads the last cell, whose value then ends in a carriage return.
    void reportLineEnd(FileProblems& problems, bool lastCellRead) const;
    bool endsInCarriageReturn() const { return last_.size() != row_[row_.size() - 1].size(); }
    // Where reportLineEnd reports, and what it says.
    std::size_t lineEndColumn() const { return column(row_.size()) - 1; }
    static std::string lineEndText(bool lastCellRead);
    std::size_t number() const { return number_; }
    std::size_t size() const { return row_.size(); }
    std::string_view operator[](std::size_t i) const { return i + 1 == row_.size() ? last_ : row_[i]; }
    // Byte column (from 1) at which cell i starts; i == size() gives the end of the line.
    std::size_t column(std::size_t i) const;

private:
    core::Row row_;
    std::size_t number_;
    std::string_view last_;
};

}  // namespace check
