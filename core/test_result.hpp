// Test result files: one header line, then one row of 19 cells per spot.
// A file is read in one pass over its bytes that finds each row's cells and
// converts the fields the caller names; a TestResult keeps its row's offset
// and a memo of the fields converted. The width check and each other
// field's conversion happen on first use and are remembered, so a malformed
// cell that no caller reads does no harm.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/file_read.hpp"
#include "core/ids.hpp"
#include "core/tsv.hpp"

namespace core {

// Fields that a reader converts for every row while it finds the row's
// cells (the others convert on first use). Only conversions that cannot
// fail are done early: a row of the wrong width, or a spot id that is not a
// plain decimal, is left for its first use, so failures surface exactly
// when they would without this.
enum Prefetch : unsigned {
    kPrefetchNone = 0,
    kPrefetchPVal = 1u << 0,
    kPrefetchMeanAllInts = 1u << 2,
    kPrefetchMeans = 3u << 3,     // meanGrp1, meanGrp2
    kPrefetchBadFlags = 3u << 5,  // badFlagsGrp1, badFlagsGrp2
    kPrefetchCounts = 3u << 7,    // countGrp1, countGrp2
    kPrefetchSpotId = 1u << 15,
};

class TestResult;

// A test result file as read: its bytes and what the caller said of it.
struct TestFile {
    Platform platform;
    std::string path;
    FileBytes bytes;
    const TestResult* firstRecord = nullptr;  // the record of line 2
};

class TestResult {
public:
    // The row at `offset` of the file's bytes; the reader says whether it has 19 cells.
    TestResult(const TestFile& file, std::uint32_t offset, bool rightWidth)
        : file_(&file), offset_(offset), present_(rightWidth ? kRightWidth : 0) {}

    // The identifiers; spotGeneIds() builds the whole record (and so checks
    // the spot id), the single fields convert only what they return.
    SpotGeneIds spotGeneIds() const;
    const SpotId& spotId() const { return converted_ & kSpotIdBit ? spotId_ : convertSpotId(); }
    // The spot id cell as the file writes it, unconverted.
    std::string_view spotIdCell() const;
    const Platform& platformId() const;
    std::string_view genBankAcc() const { return cell(0); }
    std::string_view geneIdMfrText() const { return cell(1); }
    MfrGeneId geneIdMfr() const { return MfrGeneId(std::string(cell(1))); }
    std::string_view geneName() const { return cell(4); }
    // Asks the processor to fetch the start of the row (its first cells, up
    // to two cache lines) ahead of a read of them; changes nothing.
    void prefetchRow() const {
        const char* const row = file_->bytes.data() + offset_;
        __builtin_prefetch(row);
        __builtin_prefetch(row + 32);
    }
    std::string_view cloneId() const { return cell(5); }

    std::optional<double> pVal() const { return real(kPVal); }
    // Converted on every call: no tool reads it.
    std::optional<double> tVal() const;
    std::optional<double> meanAllInts() const { return real(kMeanAllInts); }
    std::optional<double> meanGrp1() const { return real(kMeanGrp1); }
    std::optional<double> meanGrp2() const { return real(kMeanGrp2); }
    std::optional<std::int32_t> badFlagsGrp1() const { return optionalInt(kBadFlagsGrp1); }
    std::optional<std::int32_t> badFlagsGrp2() const { return optionalInt(kBadFlagsGrp2); }
    std::int32_t countGrp1() const { return requiredInt(kCountGrp1); }
    std::int32_t countGrp2() const { return requiredInt(kCountGrp2); }
    // The counts without failing: no value where countGrp1()/countGrp2() would fail,
    // for callers that keep a value now and may never use it.
    std::optional<std::int32_t> maybeCountGrp1() const { return optionalInt(kCountGrp1); }
    std::optional<std::int32_t> maybeCountGrp2() const { return optionalInt(kCountGrp2); }
    // Why the count of group 1 or 2 has no value: the message countGrp1() or
    // countGrp2() fails with, naming the file, the line and the cell.
    std::string missingCountMessage(int group) const;

private:
    friend class TestResults;
    friend class RowReader;

    // Memo slots of the converted fields; the bit of each in converted_ and
    // present_ is its Prefetch bit.
    enum RealField { kPVal, kMeanAllInts, kMeanGrp1, kMeanGrp2, kRealFields };
    enum IntField { kBadFlagsGrp1, kBadFlagsGrp2, kCountGrp1, kCountGrp2, kIntFields };
    static constexpr unsigned kRealBit[] = {kPrefetchPVal, kPrefetchMeanAllInts, 1u << 3, 1u << 4};
    static constexpr unsigned kIntBit[] = {1u << 5, 1u << 6, 1u << 7, 1u << 8};
    static constexpr unsigned kSpotIdBit = kPrefetchSpotId;  // in converted_
    static constexpr unsigned kRightWidth = 1u << 15;        // in present_: the row has 19 cells
    // Column of each converted field, by memo slot.
    static constexpr std::size_t kRealColumn[] = {9, 12, 15, 16};
    static constexpr std::size_t kIntColumn[] = {13, 14, 17, 18};

    // The cell of a row of the right width; fails with the width message
    // for a row of another width.
    std::string_view cell(std::size_t column) const;
    [[noreturn]] void failWidth() const;
    const SpotId& convertSpotId() const;
    // A memoised field: inline once converted, converted out of line the first time.
    std::optional<double> real(RealField field) const {
        if (!(converted_ & kRealBit[field])) storeReal(field, cell(kRealColumn[field]));
        return present_ & kRealBit[field] ? std::optional(reals_[field]) : std::nullopt;
    }
    std::optional<std::int32_t> optionalInt(IntField field) const {
        if (!(converted_ & kIntBit[field])) storeInt(field, cell(kIntColumn[field]));
        return present_ & kIntBit[field] ? std::optional(ints_[field]) : std::nullopt;
    }
    void storeReal(RealField field, std::string_view text) const;
    void storeInt(IntField field, std::string_view text) const;
    std::int32_t requiredInt(IntField field) const {
        const std::optional<std::int32_t> value = optionalInt(field);
        if (!value) failMissing(field);
        return *value;
    }
    [[noreturn]] void failMissing(IntField field) const;
    // `message` prefixed with the file's path (quoted) and the row's line.
    std::string located(const std::string& message) const;

    // 80 bytes a record (a file holds tens of thousands): the file (8), the
    // row's offset in its bytes (4), the memo's bits (4), its four reals
    // (32), four integers (16) and the spot id (16).
    const TestFile* file_;
    std::uint32_t offset_;
    mutable std::uint16_t converted_ = 0;  // a bit per field converted
    mutable std::uint16_t present_ = 0;    // the same bits: the conversion gave a value; and kRightWidth
    mutable double reals_[kRealFields] = {};
    mutable std::int32_t ints_[kIntFields] = {};
    mutable SpotId spotId_{0};
};

static_assert(sizeof(TestResult) == 80);

// A sequence of test results: borrowed pointers into a TestResults file.
using Tests = std::vector<const TestResult*>;

// The records of one file, owning the file's bytes. Moving keeps the
// records' pointers valid.
class TestResults {
public:
    // `bytes`: the content of the file at `path`; fails as the grammar does
    // when its last line lacks its newline. `prefetch` (Prefetch bits) names
    // the fields the caller will read of nearly every row.
    TestResults(Platform platform, std::string path, FileBytes bytes, unsigned prefetch = kPrefetchNone);
    TestResults(Platform platform, std::string path, Table table, unsigned prefetch = kPrefetchNone)
        : TestResults(std::move(platform), std::move(path), std::move(table).takeBytes(), prefetch) {}
    TestResults(TestResults&&) = default;
    TestResults& operator=(TestResults&&) = default;
    // Gives the bytes and the records' room back for the next file's reading.
    ~TestResults();

    // Records in file order.
    std::span<const TestResult> inFileOrder() const { return records_; }
    // Pointers to every record, from the last row of the file to the first.
    Tests reversed() const;
    // Converts every spot id that converts (those that do not stay for
    // their first use to fail). With the fields the reader converted, no
    // later read of the records writes their memo, so several threads may
    // read them at once.
    void settleSpotIds() const;

private:
    std::unique_ptr<TestFile> file_;
    std::vector<TestResult> records_;
};

// Reads the file; fails when it cannot be read, does not end in a newline,
// or holds no line at all (the first line is a header and is dropped).
// `prefetch` (Prefetch bits) names the fields the caller will read of
// nearly every row.
TestResults loadTestResults(const Platform& platform, const std::string& path, unsigned prefetch = kPrefetchNone);

// Folds `step` over the file's records in file order. The records passed to
// `step` live until the fold returns.
template <class Acc, class Step>
Acc foldReadTestResults(const Platform& platform, Step step, Acc initial, const std::string& path) {
    const TestResults file = loadTestResults(platform, path);
    for (const TestResult& record : file.inFileOrder()) initial = step(std::move(initial), record);
    return initial;
}

// The file's records as a sequence in reverse file order, together with the
// file that owns them.
struct ReadResults {
    TestResults file;
    Tests tests;
};
ReadResults readTestResults(const Platform& platform, const std::string& path, unsigned prefetch = kPrefetchNone);

}  // namespace core
