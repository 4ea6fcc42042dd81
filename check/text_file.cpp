/*
 * Reads an input file whole and turns it into a table of tab-separated rows, reporting to the
 * file's problems what would change how the tools read it. A read failure or a known compressed
 * format ends the read with no table. A NUL byte or a missing final newline is reported and
 * reading goes on. Line wraps one row of that table: it hides a CR-LF's carriage return from the
 * last cell and turns cell indexes into byte columns for problem positions.
 */
#include "check/text_file.hpp"

#include <algorithm>
#include <cstring>

#include "core/failure.hpp"
#include "core/file_read.hpp"

namespace check {
namespace {

// Formats whose files begin with these bytes, which no table of text does.
struct Magic {
    std::string_view bytes;
    const char* name;
};
// Each entry is matched against the start of the text in turn; the first match is reported and no
// table is returned.
constexpr Magic kCompressed[] = {
    {"\x1f\x8b", "gzip"},
    {"BZh", "bzip2"},
    {"\xfd"
     "7zXZ",
     "xz"},
    {"\x28\xb5\x2f\xfd", "zstd"},
    {"PK\x03\x04", "zip"},
    {"\x1f\x9d", "compress"},
};

// Line and byte column (both from 1) of byte `at`.
std::pair<std::size_t, std::size_t> position(std::string_view content, std::size_t at) {
    const std::string_view before = content.substr(0, at);
    const std::size_t lineStart = before.rfind('\n') + 1;  // npos + 1 == 0
    return {static_cast<std::size_t>(std::count(before.begin(), before.end(), '\n')) + 1, at - lineStart + 1};
}

}  // namespace

std::optional<core::Table> readTextFile(const std::string& path, FileProblems& problems, std::uint64_t& bytesRead) {
    core::FileBytes content;
    try {
        content = core::readWholeFile(path);
    } catch (const core::Failure& failure) {
        problems.add(Severity::error, withoutPath(failure.what(), path));
        return std::nullopt;
    }
    // Counted before the format checks, so a compressed file's size is still added.
    bytesRead += content.size();
    const std::string_view text(content.data(), content.size());
    for (const Magic& magic : kCompressed) {
        if (text.starts_with(magic.bytes)) {
            problems.add(Severity::error,
                         std::string(magic.name) + "-compressed file: the tools read plain text only; decompress it");
            return std::nullopt;
        }
    }
    // Only the first NUL is reported; the empty check keeps memchr off an empty buffer.
    if (const void* nul = text.empty() ? nullptr : std::memchr(text.data(), '\0', text.size())) {
        const auto [line, column] =
            position(text, static_cast<std::size_t>(static_cast<const char*>(nul) - text.data()));
        problems.add("nul", line, column, Severity::warning,
                     "a NUL byte: the tools keep it as a character of its cell (where they read that cell as a "
                     "number, it is reported as not one)");
    }
    if (!text.empty() && text.back() != '\n') {
        const auto [line, column] = position(text, text.size());
        problems.add("unterminated", line, column, Severity::error,
                     text.find('\n') == std::string_view::npos && text.find('\r') != std::string_view::npos
                         ? "lines end in a carriage return alone: the tools see one line without its newline, and stop"
                         : "the last line has no newline: the tools stop at this file");
        content.push_back('\n');
    }
    try {
        return core::Table(std::move(content), path);
    } catch (const core::Failure& failure) {
        problems.add(Severity::error, withoutPath(failure.what(), path));
        return std::nullopt;
    }
}

// row[row.size() - 1] requires the row to have at least one cell; only one trailing carriage
// return is taken off.
Line::Line(const core::Row& row, std::size_t lineNumber) : row_(row), number_(lineNumber), last_(row[row.size() - 1]) {
    if (last_.ends_with('\r')) last_.remove_suffix(1);
}

void Line::reportLineEnd(FileProblems& problems, bool lastCellRead) const {
    if (!endsInCarriageReturn()) return;
    problems.add("crlf", number_, lineEndColumn(), lastCellRead ? Severity::error : Severity::warning,
                 lineEndText(lastCellRead));
}

std::string Line::lineEndText(bool lastCellRead) {
    return lastCellRead ? "CR-LF line end: the tools keep the carriage return as part of the line's last cell"
                        : "CR-LF line end: the carriage return stays in the line's last cell, which no tool reads "
                          "here";
}

// Offsets are measured from the first cell, so all cells must point into one buffer: cells "ab"
// and "c\r" give columns 1 and 4, and i == size() gives 6, so lineEndColumn is 5, the carriage
// return.
std::size_t Line::column(std::size_t i) const {
    const char* const start = row_[0].data();
    if (i < row_.size()) return static_cast<std::size_t>(row_[i].data() - start) + 1;
    const std::string_view last = row_[row_.size() - 1];
    return static_cast<std::size_t>(last.data() + last.size() - start) + 1;
}

}  // namespace check
