#include "core/test_result.hpp"

#include "core/failure.hpp"
#include "core/number.hpp"

namespace core {
namespace {

constexpr std::size_t kColumns = 19;
constexpr std::size_t kSpotIdColumn = 8;
constexpr const char* kIntName[] = {"badFlagsGrp1", "badFlagsGrp2", "countGrp1", "countGrp2"};
constexpr unsigned kSpotIdBit = 1u << 15;
static_assert(kPrefetchSpotId == kSpotIdBit);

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

}  // namespace

void TestResult::prefetch(unsigned fields) {
    if (row_.size() != kColumns) return;  // fails on first use, not here
    widthChecked_ = true;
    fields &= ~static_cast<unsigned>(converted_);
    for (unsigned f = 0; f < kRealFields; ++f) {
        if (fields & (1u << f)) storeReal(static_cast<RealField>(f), row_[kRealColumn[f]]);
    }
    for (unsigned f = 0; f < kIntFields; ++f) {
        if (fields & (1u << (kRealFields + f))) storeInt(static_cast<IntField>(f), row_[kIntColumn[f]]);
    }
    if (fields & kSpotIdBit) {
        if (const std::optional<std::int64_t> id = plainSpotId(row_[kSpotIdColumn])) {
            spotId_.emplace(*id);
            converted_ |= kSpotIdBit;
        }
    }
}

std::string_view TestResult::cell(std::size_t column) const {
    if (!widthChecked_) {
        if (row_.size() != kColumns) {
            std::string message = "Got line of length " + std::to_string(row_.size()) + ": [";
            for (std::size_t i = 0; i < row_.size(); ++i) {
                if (i != 0) message += ',';
                appendQuoted(message, row_[i]);
            }
            message += ']';
            throw Failure(message);
        }
        widthChecked_ = true;
    }
    return row_[column];
}

void TestResult::storeReal(RealField field, std::string_view text) const {
    const unsigned bit = 1u << field;
    if (const std::optional<double> value = toNum<double>(text)) {
        reals_[field] = *value;
        present_ |= bit;
    }
    converted_ |= bit;
}

void TestResult::storeInt(IntField field, std::string_view text) const {
    const unsigned bit = 1u << (static_cast<int>(kRealFields) + static_cast<int>(field));
    if (const std::optional<std::int32_t> value = toNum<std::int32_t>(text)) {
        ints_[field] = *value;
        present_ |= bit;
    }
    converted_ |= bit;
}

std::string TestResult::located(const std::string& message) const {
    return file_->path + ":" + std::to_string(file_->table.lineOf(row_)) + ": " + message;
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
        spotId_ = SpotId::parse(text);
        if (!spotId_) throw Failure(located("Spot id is not a number: " + quoted(text)));
        converted_ |= kSpotIdBit;
    }
    return *spotId_;
}

const Platform& TestResult::platformId() const {
    cell(0);  // any field's use checks the row's width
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

TestResults::TestResults(Platform platform, std::string path, Table table, unsigned prefetch)
    : file_(std::make_unique<const TestFile>(TestFile{std::move(platform), std::move(path), std::move(table)})) {
    const std::size_t rows = file_->table.rows();
    records_.reserve(rows == 0 ? 0 : rows - 1);
    for (std::size_t r = 1; r < rows; ++r) {
        records_.emplace_back(file_->table.row(r), *file_);
        if (prefetch != kPrefetchNone) records_.back().prefetch(prefetch);
    }
}

Tests TestResults::reversed() const {
    Tests tests;
    tests.reserve(records_.size());
    for (auto it = records_.rbegin(); it != records_.rend(); ++it) tests.push_back(&*it);
    return tests;
}

TestResults loadTestResults(const Platform& platform, const std::string& path, unsigned prefetch) {
    Table table = parseTSVFile(path);
    if (table.rows() == 0) {
        throw Failure("user error (Pattern match failure in do expression at ./TestResult:32:6-26)");
    }
    return TestResults(platform, path, std::move(table), prefetch);
}

ReadResults readTestResults(const Platform& platform, const std::string& path, unsigned prefetch) {
    TestResults file = loadTestResults(platform, path, prefetch);
    Tests tests = file.reversed();
    return ReadResults{std::move(file), std::move(tests)};
}

}  // namespace core
