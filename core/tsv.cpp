#include "core/tsv.hpp"

#include <cstring>

#include "core/failure.hpp"
#include "core/file_read.hpp"

namespace core {
namespace {

// The parse failure at the end of an unterminated last line.
[[noreturn]] void failUnterminated(const std::string& path, std::string_view content) {
    const std::size_t lastNewline = content.rfind('\n');
    std::size_t line = 1;
    for (const char ch : content) line += ch == '\n';
    const std::size_t lineStart = lastNewline == std::string_view::npos ? 0 : lastNewline + 1;
    std::size_t column = 1;
    for (const char ch : content.substr(lineStart)) {
        column = ch == '\t' ? column + 8 - ((column - 1) % 8) : column + 1;
    }
    throw Failure("\"" + path + "\" (line " + std::to_string(line) + ", column " +
                  std::to_string(column) + "):\nunexpected end of input\nexpecting \"\\t\" or new-line");
}

}  // namespace

Table::Table(std::string content, const std::string& path) : buffer_(std::move(content)) {
    if (!buffer_.empty() && buffer_.back() != '\n') failUnterminated(path, buffer_);
    const char* const base = buffer_.data();
    const char* const end = base + buffer_.size();
    rowFirstCell_.reserve(buffer_.size() / 64 + 1);
    cellStart_.reserve(buffer_.size() / 8 + 1);
    const char* p = base;
    while (p != end) {
        rowFirstCell_.push_back(cellStart_.size());
        const char* const lineEnd = static_cast<const char*>(std::memchr(p, '\n', end - p));
        for (;;) {
            cellStart_.push_back(static_cast<std::size_t>(p - base));
            const char* const tab = static_cast<const char*>(std::memchr(p, '\t', lineEnd - p));
            if (tab == nullptr) break;
            p = tab + 1;
        }
        p = lineEnd + 1;
    }
    rowFirstCell_.push_back(cellStart_.size());
    cellStart_.push_back(buffer_.size());
}

Table parseTSVFile(const std::string& path) { return Table(readWholeFile(path), path); }

}  // namespace core
