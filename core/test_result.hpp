// Test result files: one header line, then one row of 19 cells per spot.
// A TestResult is a view of its row; the width check and each field's
// conversion happen on first use and are remembered, so a malformed cell
// that no caller reads does no harm.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/ids.hpp"
#include "core/tsv.hpp"

namespace core {

// Fields that a reader converts for every row while the file's bytes are at
// hand, in one pass over each row (the others convert on first use). Only
// conversions that cannot fail are done early: a row of the wrong width, or
// a spot id that is not a plain decimal, is left for its first use, so
// failures surface exactly when they would without this.
enum Prefetch : unsigned {
    kPrefetchNone = 0,
    kPrefetchPVal = 1u << 0,
    kPrefetchMeanAllInts = 1u << 2,
    kPrefetchMeans = 3u << 3,     // meanGrp1, meanGrp2
    kPrefetchBadFlags = 3u << 5,  // badFlagsGrp1, badFlagsGrp2
    kPrefetchCounts = 3u << 7,    // countGrp1, countGrp2
    kPrefetchSpotId = 1u << 15,
};

// A test result file as read: its rows and what the caller said of it.
struct TestFile {
    Platform platform;
    std::string path;
    Table table;
};

class TestResult {
public:
    TestResult(Row row, const TestFile& file) : row_(row), file_(&file) {}

    // The identifiers; spotGeneIds() builds the whole record (and so checks
    // the spot id), the single fields convert only what they return.
    SpotGeneIds spotGeneIds() const;
    const SpotId& spotId() const;
    const Platform& platformId() const;
    std::string_view genBankAcc() const { return cell(0); }
    std::string_view geneIdMfrText() const { return cell(1); }
    MfrGeneId geneIdMfr() const { return MfrGeneId(std::string(cell(1))); }
    std::string_view geneName() const { return cell(4); }
    std::string_view cloneId() const { return cell(5); }

    std::optional<double> pVal() const { return real(kPVal); }
    std::optional<double> tVal() const { return real(kTVal); }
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
    // Converts the fields of `fields` (Prefetch bits) that have not been.
    void prefetch(unsigned fields);

    // Memo slots of the converted fields.
    enum RealField { kPVal, kTVal, kMeanAllInts, kMeanGrp1, kMeanGrp2, kRealFields };
    enum IntField { kBadFlagsGrp1, kBadFlagsGrp2, kCountGrp1, kCountGrp2, kIntFields };

    std::string_view cell(std::size_t column) const;  // checks the width first
    // A memoised field: inline once converted, converted out of line the first time.
    std::optional<double> real(RealField field) const {
        const unsigned bit = 1u << field;
        if (!(converted_ & bit)) convertReal(field);
        return present_ & bit ? std::optional(reals_[field]) : std::nullopt;
    }
    std::optional<std::int32_t> optionalInt(IntField field) const {
        const unsigned bit = 1u << (static_cast<int>(kRealFields) + static_cast<int>(field));
        if (!(converted_ & bit)) convertInt(field);
        return present_ & bit ? std::optional(ints_[field]) : std::nullopt;
    }
    void convertReal(RealField field) const { storeReal(field, cell(kRealColumn[field])); }
    void convertInt(IntField field) const { storeInt(field, cell(kIntColumn[field])); }
    void storeReal(RealField field, std::string_view text) const;
    void storeInt(IntField field, std::string_view text) const;
    // Column of each converted field, by memo slot.
    static constexpr std::size_t kRealColumn[] = {9, 10, 12, 15, 16};
    static constexpr std::size_t kIntColumn[] = {13, 14, 17, 18};
    std::int32_t requiredInt(IntField field) const {
        const std::optional<std::int32_t> value = optionalInt(field);
        if (!value) failMissing(field);
        return *value;
    }
    [[noreturn]] void failMissing(IntField field) const;
    // `message` prefixed with the file's path and the row's line.
    std::string located(const std::string& message) const;

    Row row_;
    const TestFile* file_;
    // The memo, kept small (a file holds tens of thousands of records): a value
    // slot per field, a bit per field converted and a bit per value present.
    mutable bool widthChecked_ = false;
    mutable std::uint16_t converted_ = 0;  // bit per RealField, then per IntField, then spot id
    mutable std::uint16_t present_ = 0;    // the same bits: the conversion gave a value
    mutable double reals_[kRealFields] = {};
    mutable std::int32_t ints_[kIntFields] = {};
    mutable std::optional<SpotId> spotId_;
};

// 128 bytes a record: the row view (24), the file (8), the memo's flags (8),
// its five reals (40) and four integers (16), and the spot id (32).
static_assert(sizeof(TestResult) == 128);

// A sequence of test results: borrowed pointers into a TestResults file.
using Tests = std::vector<const TestResult*>;

// The records of one file, owning the file's buffer. Moving keeps the
// records' pointers valid.
class TestResults {
public:
    TestResults(Platform platform, std::string path, Table table, unsigned prefetch = kPrefetchNone);
    TestResults(TestResults&&) = default;
    TestResults& operator=(TestResults&&) = default;

    // Records in file order.
    std::span<const TestResult> inFileOrder() const { return records_; }
    // Pointers to every record, from the last row of the file to the first.
    Tests reversed() const;

private:
    std::unique_ptr<const TestFile> file_;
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
