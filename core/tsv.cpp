#include "core/tsv.hpp"

#include <algorithm>
#include <limits>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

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
    throw Failure("\"" + path + "\" (line " + std::to_string(line) + ", column " + std::to_string(column) +
                  "):\nunexpected end of input\nexpecting \"\\t\" or new-line");
}

}  // namespace

void checkTabSeparated(std::string_view content, const std::string& path) {
    if (!content.empty() && content.back() != '\n') failUnterminated(path, content);
    if (content.size() > kMaxFileBytes) failTooLarge(path);
}

Table::Table(FileBytes content, const std::string& path) : buffer_(std::move(content)) {
    checkTabSeparated(std::string_view(buffer_.data(), buffer_.size()), path);
    static_assert(kMaxFileBytes < std::numeric_limits<Offset>::max(), "every offset, the end's too, fits");
    const char* const base = buffer_.data();
    const auto size = static_cast<Offset>(buffer_.size());
    rowFirstCell_.reserve(size / 64 + 2);
    cellStart_.reserve(size / 5 + 2);  // test result rows have a cell per 6 bytes or so
    if (size != 0) {
        rowFirstCell_.push_back(0);
        cellStart_.push_back(0);
    }
    // One pass over the bytes: a tab starts a cell, a newline a row.
    const auto separator = [&](Offset i) {
        if (base[i] == '\t') {
            cellStart_.push_back(i + 1);
        } else if (i + 1 < size) {
            rowFirstCell_.push_back(static_cast<Offset>(cellStart_.size()));
            cellStart_.push_back(i + 1);
        }
    };
    Offset i = 0;
#ifdef __SSE2__
    // Sixteen bytes at a time: a bit mask of the tabs and newlines among them.
    const __m128i tab = _mm_set1_epi8('\t'), newline = _mm_set1_epi8('\n');
    for (; i + 16 <= size; i += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(base + i));
        auto mask = static_cast<unsigned>(
            _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(bytes, tab), _mm_cmpeq_epi8(bytes, newline))));
        for (; mask != 0; mask &= mask - 1) separator(i + static_cast<Offset>(__builtin_ctz(mask)));
    }
#endif
    for (; i < size; ++i) {
        if (base[i] == '\t' || base[i] == '\n') separator(i);
    }
    rowFirstCell_.push_back(static_cast<Offset>(cellStart_.size()));
    cellStart_.push_back(size);
}

std::size_t Table::lineOf(const Row& row) const {
    // Every row has a cell, so the rows' first cells strictly increase.
    const auto first = std::lower_bound(rowFirstCell_.begin(), rowFirstCell_.end(), row.first_);
    return static_cast<std::size_t>(first - rowFirstCell_.begin()) + 1;
}

Table parseTSVFile(const std::string& path) { return Table(readWholeFile(path), path); }

}  // namespace core
