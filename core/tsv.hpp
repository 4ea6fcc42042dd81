// Tab-separated input: a file read whole into one buffer, with the cells of
// every row as offsets into it. Every line, the last included, ends in "\n".
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/file_read.hpp"

namespace core {

class Table;

// One row: a view of consecutive cells of a table.
class Row {
public:
    Row(const Table& table, std::size_t firstCell, std::size_t size) : table_(&table), first_(firstCell), size_(size) {}
    std::size_t size() const { return size_; }
    std::string_view operator[](std::size_t i) const;

private:
    friend class Table;
    const Table* table_;
    std::size_t first_;
    std::size_t size_;
};

class Table {
public:
    // Splits `content`; `path` only names the file in the grammar failure.
    Table(FileBytes content, const std::string& path);
    Table(const std::string& content, const std::string& path)
        : Table(FileBytes(content.begin(), content.end()), path) {}
    Table(Table&&) = default;
    Table& operator=(Table&&) = default;
    // Gives the bytes back for the next file's reading (core::recycle).
    ~Table() { recycle(std::move(buffer_)); }

    std::size_t rows() const { return rowFirstCell_.size() - 1; }
    Row row(std::size_t r) const { return Row(*this, rowFirstCell_[r], rowFirstCell_[r + 1] - rowFirstCell_[r]); }
    // The line of the file that holds `row` (a row of this table), from 1.
    std::size_t lineOf(const Row& row) const;
    // The file's bytes, for a reader that takes the table over.
    FileBytes takeBytes() && { return std::move(buffer_); }
    std::string_view cell(std::size_t c) const {
        // A cell ends one character (its tab or newline) before the next one starts.
        return std::string_view(buffer_.data() + cellStart_[c], cellStart_[c + 1] - 1 - cellStart_[c]);
    }

private:
    using Offset = std::uint32_t;  // files are limited to 4 GiB

    FileBytes buffer_;
    // Start offset of every cell in file order, then the buffer's size, so
    // that cell c spans [cellStart_[c], cellStart_[c+1] - 1): every cell is
    // followed by exactly one tab or newline.
    std::vector<Offset> cellStart_;
    // Index in cellStart_ of each row's first cell, then the total cell count.
    std::vector<Offset> rowFirstCell_;
};

inline std::string_view Row::operator[](std::size_t i) const { return table_->cell(first_ + i); }

// Throws the grammar failure when `content` (the file at `path`) is not
// empty and its last line lacks its newline, and the size failure when it
// is beyond kMaxFileBytes.
void checkTabSeparated(std::string_view content, const std::string& path);

// Reads and splits the file; throws Failure when it cannot be read or its
// last line lacks its newline (the message gives the end-of-file position).
Table parseTSVFile(const std::string& path);

}  // namespace core
