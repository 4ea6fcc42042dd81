#include "core/test_result.hpp"

#include <bit>
#include <cstring>
#include <type_traits>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "core/failure.hpp"
#include "core/number.hpp"
#include "core/recycler.hpp"

namespace core {
namespace {

constexpr std::size_t kColumns = 19;
constexpr std::size_t kSpotIdColumn = 8;
constexpr std::size_t kTValColumn = 10;
constexpr const char* kIntName[] = {"badFlagsGrp1", "badFlagsGrp2", "countGrp1", "countGrp2"};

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
        lines +=
            static_cast<std::size_t>(_mm_cvtsi128_si32(sums)) + static_cast<std::size_t>(_mm_extract_epi16(sums, 4));
    }
#endif
    for (; i < bytes.size(); ++i) lines += bytes[i] == '\n';
    return lines;
}

// Bit masks of the tabs and of the newlines among 64 bytes.
struct SeparatorMasks {
    std::uint64_t tabs = 0, newlines = 0;
};
SeparatorMasks masksOf64(const char* p) {
    SeparatorMasks m;
#ifdef __SSE2__
    const __m128i tab = _mm_set1_epi8('\t'), newline = _mm_set1_epi8('\n');
    for (int i = 0; i < 4; ++i) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * i));
        m.tabs |= static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(chunk, tab))))
                  << (16 * i);
        m.newlines |=
            static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(chunk, newline))))
            << (16 * i);
    }
#else
    for (int i = 0; i < 64; ++i) {
        m.tabs |= static_cast<std::uint64_t>(p[i] == '\t') << i;
        m.newlines |= static_cast<std::uint64_t>(p[i] == '\n') << i;
    }
#endif
    return m;
}
// The same for the bytes from p on, of which fewer than 64 may be left.
SeparatorMasks masksAt(const char* p, const char* end) {
    if (end - p >= 64) return masksOf64(p);
    char tail[64] = {};  // padded with bytes that separate nothing
    std::memcpy(tail, p, static_cast<std::size_t>(end - p));
    return masksOf64(tail);
}

// The end of the cell at p: its tab or newline. Every line ends in one.
// Eight bytes a step while eight are readable before `end`: a byte equal
// to a separator becomes zero, and the lowest zero byte is found exactly.
const char* cellEnd(const char* p, const char* end) {
    constexpr std::uint64_t kOnes = 0x0101010101010101, kHighs = 0x8080808080808080;
    for (; std::endian::native == std::endian::little && end - p >= 8; p += 8) {
        std::uint64_t chunk = 0;
        std::memcpy(&chunk, p, 8);
        const std::uint64_t tabs = chunk ^ (kOnes * '\t'), newlines = chunk ^ (kOnes * '\n');
        const std::uint64_t zeros = ((tabs - kOnes) & ~tabs & kHighs) | ((newlines - kOnes) & ~newlines & kHighs);
        if (zeros != 0) return p + __builtin_ctzll(zeros) / 8;
    }
    while (*p != '\t' && *p != '\n') ++p;
    return p;
}

}  // namespace

// Builds the records of a file's data rows in one pass over its bytes. Per
// row: the first eight cells (texts no reader converts early) are passed
// through a bit mask of their separators; from the spot id on, each cell
// the caller named is converted where it stands, the plain forms' digit
// runs finding the cell's end as they go, and the other cells are stepped
// over. A row whose separators do not make exactly 19 cells keeps no
// conversion and fails on first use.
class RowReader {
public:
    explicit RowReader(unsigned prefetch) : prefetch_(prefetch) {}

    void read(const TestFile& file, std::vector<TestResult>& records) const {
        const char* const base = file.bytes.data();
        const char* const end = base + file.bytes.size();
        const std::size_t lines = countLines(std::string_view(base, file.bytes.size()));
        reserveFor(records, lines == 0 ? 0 : lines - 1);
        const char* row = static_cast<const char*>(std::memchr(base, '\n', file.bytes.size())) + 1;  // after the header
        while (row != end) {
            TestResult& record = records.emplace_back(file, static_cast<std::uint32_t>(row - base), false);
            row = readRow(record, row, end);
        }
    }

private:
    using T = TestResult;
    // The cells from the spot id on, in the order of the row.
    static_assert(kSpotIdColumn == 8 && T::kRealColumn[T::kPVal] == 9 && kTValColumn == 10 &&
                  T::kRealColumn[T::kMeanAllInts] == 12 && T::kIntColumn[T::kBadFlagsGrp1] == 13 &&
                  T::kIntColumn[T::kBadFlagsGrp2] == 14 && T::kRealColumn[T::kMeanGrp1] == 15 &&
                  T::kRealColumn[T::kMeanGrp2] == 16 && T::kIntColumn[T::kCountGrp1] == 17 &&
                  T::kIntColumn[T::kCountGrp2] == 18 && kColumns == 19);

    // Reads the row at `row` into `record`; returns the start of the next row.
    const char* readRow(TestResult& record, const char* row, const char* end) const {
        const char* p = afterFirstCells(row, end);
        if (*(p - 1) == '\n') return p;  // fewer than nine cells
        // Each step reads one cell and passes the tab after it; a newline
        // there ends the row too early.
        if (*(p = spotIdCell(record, p, end)) != '\t') return wrongWidth(record, p, end);
        if (*(p = realCell(record, T::kPVal, p + 1, end)) != '\t') return wrongWidth(record, p, end);
        if (*(p = cellEnd(p + 1, end)) != '\t') return wrongWidth(record, p, end);  // tVal
        if (*(p = cellEnd(p + 1, end)) != '\t') return wrongWidth(record, p, end);  // ignored
        if (*(p = realCell(record, T::kMeanAllInts, p + 1, end)) != '\t') return wrongWidth(record, p, end);
        if (*(p = intCell(record, T::kBadFlagsGrp1, p + 1, end)) != '\t') return wrongWidth(record, p, end);
        if (*(p = intCell(record, T::kBadFlagsGrp2, p + 1, end)) != '\t') return wrongWidth(record, p, end);
        if (*(p = realCell(record, T::kMeanGrp1, p + 1, end)) != '\t') return wrongWidth(record, p, end);
        if (*(p = realCell(record, T::kMeanGrp2, p + 1, end)) != '\t') return wrongWidth(record, p, end);
        if (*(p = intCell(record, T::kCountGrp1, p + 1, end)) != '\t') return wrongWidth(record, p, end);
        if (*(p = intCell(record, T::kCountGrp2, p + 1, end)) != '\n') return wrongWidth(record, p, end);
        record.present_ |= T::kRightWidth;
        return p + 1;
    }

    // A row of another width than 19, whose cell ended at p: nothing
    // converted counts; the start of the next row.
    static const char* wrongWidth(TestResult& record, const char* p, const char* end) {
        record.converted_ = 0;
        record.present_ = 0;
        return static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p))) + 1;
    }

    // Past the separator after cell 7 of the row at p when the first eight
    // cells end in tabs; else past the newline that ends the row first.
    static const char* afterFirstCells(const char* p, const char* end) {
        unsigned left = kSpotIdColumn;  // separators still to pass
        for (;; p += 64) {
            const SeparatorMasks m = masksAt(p, end);
            std::uint64_t s = m.tabs | m.newlines;
            for (; left > 1 && s != 0; --left) s &= s - 1;
            if (s != 0) {
                const auto at = static_cast<unsigned>(__builtin_ctzll(s));
                const std::uint64_t upTo = at == 63 ? ~std::uint64_t{0} : (std::uint64_t{2} << at) - 1;
                if (m.newlines & upTo) return p + __builtin_ctzll(m.newlines) + 1;
                return p + at + 1;
            }
            if (m.newlines != 0) return p + __builtin_ctzll(m.newlines) + 1;
        }
    }

    // Each converts its cell at p when the caller named the field and
    // returns the cell's end. A cell without a plain form is converted by
    // toNum; a spot id without one is left for its first use, which may fail.
    [[gnu::always_inline]] const char* spotIdCell(TestResult& record, const char* p, const char* end) const {
        if (!(prefetch_ & kPrefetchSpotId)) return cellEnd(p, end);
        std::int64_t id = 0;
        const char* const stop = detail::plainWholeAt<std::int64_t, 18>(p, id);
        if (!stop || !isSeparator(*stop)) return cellEnd(p, end);
        record.spotId_ = SpotId(id);
        record.converted_ |= T::kSpotIdBit;
        return stop;
    }
    [[gnu::always_inline]] const char* intCell(TestResult& record, T::IntField field, const char* p,
                                               const char* end) const {
        return numberCell(record, field, record.ints_[field], p, end);
    }
    [[gnu::always_inline]] const char* realCell(TestResult& record, T::RealField field, const char* p,
                                                const char* end) const {
        return numberCell(record, field, record.reals_[field], p, end);
    }
    // The cell of `field`, whose value goes to `slot`: its plain form read
    // in place, anything else stored by toNum.
    template <class Field, class Value>
    [[gnu::always_inline]] const char* numberCell(TestResult& record, Field field, Value& slot, const char* p,
                                                  const char* end) const {
        constexpr bool real = std::is_same_v<Value, double>;
        const unsigned bit = real ? T::kRealBit[field] : T::kIntBit[field];
        if (!(prefetch_ & bit)) return cellEnd(p, end);
        Value value{};
        const char* stop = nullptr;
        if constexpr (real) {
            stop = detail::plainRealAt(p, end, value);
        } else {
            stop = detail::plainWholeAt<std::int32_t, 9>(p, value);
        }
        if (!stop || !isSeparator(*stop)) {
            const char* const e = cellEnd(p, end);
            const std::string_view text(p, static_cast<std::size_t>(e - p));
            if constexpr (real) {
                record.storeReal(field, text);
            } else {
                record.storeInt(field, text);
            }
            return e;
        }
        slot = value;
        record.present_ |= static_cast<std::uint16_t>(bit);
        record.converted_ |= static_cast<std::uint16_t>(bit);
        return stop;
    }

    static bool isSeparator(char c) { return c == '\t' || c == '\n'; }

    unsigned prefetch_;
};

std::string_view TestResult::cell(std::size_t column) const {
    if (!(present_ & kRightWidth)) failWidth();
    // The row has its 19 cells: the separators before the column are tabs.
    const char* p = file_->bytes.data() + offset_;
    const char* const end = file_->bytes.data() + file_->bytes.size();
    for (std::size_t c = 0; c < column; ++c) p = cellEnd(p, end) + 1;
    return std::string_view(p, static_cast<std::size_t>(cellEnd(p, end) - p));
}

void TestResult::failWidth() const {
    const char* const start = file_->bytes.data() + offset_;
    const char* const end = file_->bytes.data() + file_->bytes.size();
    const std::string_view line(
        start, static_cast<std::size_t>(static_cast<const char*>(std::memchr(start, '\n', end - start)) - start));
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
    return quoted(file_->path) + ":" + std::to_string(line) + ": " + message;
}

std::string TestResult::missingCountMessage(int group) const {
    const IntField field = group == 1 ? kCountGrp1 : kCountGrp2;
    return located(std::string("Required value missing: ") + kIntName[field] + " is " +
                   quoted(cell(kIntColumn[field])) + ", not an integer");
}

void TestResult::failMissing(IntField field) const { throw Failure(missingCountMessage(field == kCountGrp1 ? 1 : 2)); }

std::string_view TestResult::spotIdCell() const { return cell(kSpotIdColumn); }

const SpotId& TestResult::convertSpotId() const {
    const std::string_view text = spotIdCell();
    std::optional<SpotId> id = SpotId::parse(text);
    if (!id) throw Failure(located("Spot id is not a number: " + quoted(text)));
    spotId_ = std::move(*id);
    converted_ |= kSpotIdBit;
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

namespace {

// The records' room of the files let go, as core::recycle keeps their bytes.
Recycler<std::vector<TestResult>>& recordBuffers() {
    static Recycler<std::vector<TestResult>> buffers(8);
    return buffers;
}

}  // namespace

TestResults::TestResults(Platform platform, std::string path, FileBytes bytes, unsigned prefetch) {
    checkTabSeparated(std::string_view(bytes.data(), bytes.size()), path);
    file_ = std::make_unique<TestFile>(TestFile{std::move(platform), std::move(path), std::move(bytes)});
    records_ = recordBuffers().take();
    if (!file_->bytes.empty()) RowReader(prefetch).read(*file_, records_);
    file_->firstRecord = records_.data();
}

TestResults::~TestResults() {
    if (!file_) return;  // moved from
    recycle(std::move(file_->bytes));
    recordBuffers().give(std::move(records_));
}

Tests TestResults::reversed() const {
    Tests tests;
    tests.reserve(records_.size());
    for (auto it = records_.rbegin(); it != records_.rend(); ++it) tests.push_back(&*it);
    return tests;
}

void TestResults::settleSpotIds() const {
    for (const TestResult& record : records_) {
        if (record.converted_ & TestResult::kSpotIdBit) continue;
        try {
            record.convertSpotId();
        } catch (const Failure&) {
            // Fails again, with the same message, where the spot id is read.
        }
    }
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
