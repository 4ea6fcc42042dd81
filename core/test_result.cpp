#include "core/test_result.hpp"

#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "core/failure.hpp"
#include "core/number.hpp"

namespace core {
namespace {

constexpr std::size_t kColumns = 19;
constexpr std::size_t kSpotIdColumn = 8;
constexpr std::size_t kTValColumn = 10;
constexpr const char* kIntName[] = {"badFlagsGrp1", "badFlagsGrp2", "countGrp1", "countGrp2"};

// A spot id cell of 1 to 18 decimal digits, as nearly every file writes
// them, without the general reader; no value for anything else.
std::optional<std::int64_t> plainSpotId(std::string_view cell) {
    if (cell.empty() || cell.size() > 18) return std::nullopt;
    std::int64_t value = 0;
    for (const char c : cell) {
        const auto digit = static_cast<unsigned char>(c - '0');
        if (digit > 9) return std::nullopt;
        value = value * 10 + digit;
    }
    return value;
}

// The newlines of `bytes`, sixteen bytes at a time: one per line, since the
// last line ends in one too.
std::size_t countLines(std::string_view bytes) {
    std::size_t lines = 0, i = 0;
#ifdef __SSE2__
    const __m128i newline = _mm_set1_epi8('\n');
    while (i + 16 <= bytes.size()) {
        // A byte lane counts up to 255 matches before the lanes are summed.
        __m128i counts = _mm_setzero_si128();
        for (int step = 0; step < 255 && i + 16 <= bytes.size(); ++step, i += 16) {
            const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes.data() + i));
            counts = _mm_sub_epi8(counts, _mm_cmpeq_epi8(chunk, newline));
        }
        const __m128i sums = _mm_sad_epu8(counts, _mm_setzero_si128());
        lines += static_cast<std::size_t>(_mm_cvtsi128_si32(sums)) + static_cast<std::size_t>(_mm_extract_epi16(sums, 4));
    }
#endif
    for (; i < bytes.size(); ++i) lines += bytes[i] == '\n';
    return lines;
}

// The separators (tabs and newlines) of a buffer in order, found 64 bytes at
// a time: a bit per separator of the current block, taken lowest first.
class Separators {
public:
    Separators(std::string_view bytes, std::size_t from) : bytes_(bytes), block_(from), mask_(maskAt(from)) {}

    // The position of the next separator; the buffer's size after the last.
    std::size_t next() {
        while (mask_ == 0) {
            block_ += 64;
            if (block_ >= bytes_.size()) return bytes_.size();
            mask_ = maskAt(block_);
        }
        const std::size_t at = block_ + static_cast<std::size_t>(__builtin_ctzll(mask_));
        mask_ &= mask_ - 1;
        return at;
    }

private:
    std::uint64_t maskAt(std::size_t start) const {
        if (start >= bytes_.size()) return 0;
        if (bytes_.size() - start >= 64) return mask64(bytes_.data() + start);
        char tail[64] = {};  // the last block, padded with bytes that separate nothing
        std::memcpy(tail, bytes_.data() + start, bytes_.size() - start);
        return mask64(tail);
    }
    static std::uint64_t mask64(const char* p) {
        std::uint64_t mask = 0;
#ifdef __SSE2__
        const __m128i tab = _mm_set1_epi8('\t'), newline = _mm_set1_epi8('\n');
        for (int i = 0; i < 4; ++i) {
            const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * i));
            const auto bits = static_cast<unsigned>(
                _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(chunk, tab), _mm_cmpeq_epi8(chunk, newline))));
            mask |= static_cast<std::uint64_t>(bits) << (16 * i);
        }
#else
        for (int i = 0; i < 64; ++i) mask |= static_cast<std::uint64_t>(p[i] == '\t' || p[i] == '\n') << i;
#endif
        return mask;
    }

    std::string_view bytes_;
    std::size_t block_;
    std::uint64_t mask_;
};

}  // namespace

// Builds the records of a file's data rows in one pass: each row's cells
// found through the separators, and the prefetched fields of a row of the
// right width converted from them.
class RowReader {
public:
    RowReader(unsigned prefetch) {
        for (unsigned f = 0; f < TestResult::kRealFields; ++f) {
            if (prefetch & TestResult::kRealBit[f]) reals_.push_back(static_cast<TestResult::RealField>(f));
        }
        for (unsigned f = 0; f < TestResult::kIntFields; ++f) {
            if (prefetch & TestResult::kIntBit[f]) ints_.push_back(static_cast<TestResult::IntField>(f));
        }
        spotId_ = (prefetch & kPrefetchSpotId) != 0;
    }

    void read(const TestFile& file, std::vector<TestResult>& records) const {
        const std::string_view bytes(file.bytes.data(), file.bytes.size());
        const std::size_t lines = countLines(bytes);
        records.reserve(lines == 0 ? 0 : lines - 1);
        std::size_t row = bytes.find('\n') + 1;  // after the header
        Separators separators(bytes, row);
        // ends[c]: the separator after cell c.
        std::size_t ends[kColumns];
        while (row < bytes.size()) {
            std::size_t cells = 0, at;
            do {
                at = separators.next();
                if (cells < kColumns) ends[cells] = at;
                ++cells;
            } while (bytes[at] != '\n');
            const bool rightWidth = cells == kColumns;
            TestResult& record = records.emplace_back(file, static_cast<std::uint32_t>(row), rightWidth);
            if (rightWidth) convert(record, bytes, row, ends);
            row = at + 1;
        }
    }

private:
    void convert(const TestResult& record, std::string_view bytes, std::size_t row, const std::size_t* ends) const {
        const auto cell = [&](std::size_t column) {
            const std::size_t begin = column == 0 ? row : ends[column - 1] + 1;
            return bytes.substr(begin, ends[column] - begin);
        };
        for (const TestResult::RealField f : reals_) record.storeReal(f, cell(TestResult::kRealColumn[f]));
        for (const TestResult::IntField f : ints_) record.storeInt(f, cell(TestResult::kIntColumn[f]));
        if (spotId_) {
            if (const std::optional<std::int64_t> id = plainSpotId(cell(kSpotIdColumn))) {
                record.spotId_ = SpotId(*id);
                record.converted_ |= TestResult::kSpotIdBit;
            }
        }
    }

    std::vector<TestResult::RealField> reals_;
    std::vector<TestResult::IntField> ints_;
    bool spotId_;
};

std::string_view TestResult::cell(std::size_t column) const {
    if (!(present_ & kRightWidth)) failWidth();
    // The row has its 19 cells: the tabs before the column are on its line.
    const char* p = file_->bytes.data() + offset_;
    const char* const end = file_->bytes.data() + file_->bytes.size();
    for (std::size_t c = 0; c < column; ++c) {
        p = static_cast<const char*>(std::memchr(p, '\t', static_cast<std::size_t>(end - p))) + 1;
    }
    const char separator = column + 1 == kColumns ? '\n' : '\t';
    const char* const cellEnd = static_cast<const char*>(std::memchr(p, separator, static_cast<std::size_t>(end - p)));
    return std::string_view(p, static_cast<std::size_t>(cellEnd - p));
}

void TestResult::failWidth() const {
    const char* const start = file_->bytes.data() + offset_;
    const char* const end = file_->bytes.data() + file_->bytes.size();
    const std::string_view line(start, static_cast<std::size_t>(
                                           static_cast<const char*>(std::memchr(start, '\n', end - start)) - start));
    std::size_t cells = 1;
    for (const char c : line) cells += c == '\t';
    std::string message = "Got line of length " + std::to_string(cells) + ": [";
    for (std::size_t from = 0;;) {
        const std::size_t tab = line.find('\t', from);
        appendQuoted(message, line.substr(from, tab == std::string_view::npos ? std::string_view::npos : tab - from));
        if (tab == std::string_view::npos) break;
        message += ',';
        from = tab + 1;
    }
    message += ']';
    throw Failure(message);
}

// Every cell is followed by its tab or newline in the file's bytes, which
// the in-place readers need.
void TestResult::storeReal(RealField field, std::string_view text) const {
    double& value = reals_[field];
    bool present = detail::separatedReal(text, value);
    if (!present) {
        const std::optional<double> general = toNum<double>(text);
        present = general.has_value();
        value = general.value_or(0.0);
    }
    if (present) present_ |= static_cast<std::uint16_t>(kRealBit[field]);
    converted_ |= static_cast<std::uint16_t>(kRealBit[field]);
}

void TestResult::storeInt(IntField field, std::string_view text) const {
    std::int32_t& value = ints_[field];
    bool present = detail::separatedInt(text, value);
    if (!present) {
        const std::optional<std::int32_t> general = toNum<std::int32_t>(text);
        present = general.has_value();
        value = general.value_or(0);
    }
    if (present) present_ |= static_cast<std::uint16_t>(kIntBit[field]);
    converted_ |= static_cast<std::uint16_t>(kIntBit[field]);
}

std::optional<double> TestResult::tVal() const { return toNum<double>(cell(kTValColumn)); }

std::string TestResult::located(const std::string& message) const {
    // One record per line after the header.
    const auto line = static_cast<std::size_t>(this - file_->firstRecord) + 2;
    return file_->path + ":" + std::to_string(line) + ": " + message;
}

std::string TestResult::missingCountMessage(int group) const {
    const IntField field = group == 1 ? kCountGrp1 : kCountGrp2;
    return located(std::string("Required value missing: ") + kIntName[field] + " is " +
                   quoted(cell(kIntColumn[field])) + ", not an integer");
}

void TestResult::failMissing(IntField field) const { throw Failure(missingCountMessage(field == kCountGrp1 ? 1 : 2)); }

const SpotId& TestResult::spotId() const {
    if (!(converted_ & kSpotIdBit)) {
        const std::string_view text = cell(kSpotIdColumn);
        std::optional<SpotId> id = SpotId::parse(text);
        if (!id) throw Failure(located("Spot id is not a number: " + quoted(text)));
        spotId_ = std::move(*id);
        converted_ |= kSpotIdBit;
    }
    return spotId_;
}

const Platform& TestResult::platformId() const {
    if (!(present_ & kRightWidth)) failWidth();  // any field's use checks the row's width
    return file_->platform;
}

SpotGeneIds TestResult::spotGeneIds() const {
    return SpotGeneIds{spotId(),
                       platformId(),
                       std::string(genBankAcc()),
                       geneIdMfr(),
                       std::string(geneName()),
                       std::string(cloneId())};
}

TestResults::TestResults(Platform platform, std::string path, FileBytes bytes, unsigned prefetch) {
    checkTabSeparated(std::string_view(bytes.data(), bytes.size()), path);
    file_ = std::make_unique<TestFile>(TestFile{std::move(platform), std::move(path), std::move(bytes)});
    if (!file_->bytes.empty()) RowReader(prefetch).read(*file_, records_);
    file_->firstRecord = records_.data();
}

Tests TestResults::reversed() const {
    Tests tests;
    tests.reserve(records_.size());
    for (auto it = records_.rbegin(); it != records_.rend(); ++it) tests.push_back(&*it);
    return tests;
}

TestResults loadTestResults(const Platform& platform, const std::string& path, unsigned prefetch) {
    FileBytes bytes = readWholeFile(path);
    if (bytes.empty()) {  // no line at all, not even the header
        throw Failure("user error (Pattern match failure in do expression at ./TestResult:32:6-26)");
    }
    return TestResults(platform, path, std::move(bytes), prefetch);
}

ReadResults readTestResults(const Platform& platform, const std::string& path, unsigned prefetch) {
    TestResults file = loadTestResults(platform, path, prefetch);
    Tests tests = file.reversed();
    return ReadResults{std::move(file), std::move(tests)};
}

}  // namespace core
