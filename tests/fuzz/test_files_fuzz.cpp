// Fuzz target: the input as a test result file and as a mapping file, read
// from disk through the real readers, with every field accessor called. The
// only failure allowed out of the core is core::Failure, and each accessor
// must agree with a direct conversion of its cell.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <sys/mman.h>
#include <unistd.h>

#include "core/failure.hpp"
#include "core/number.hpp"
#include "core/refseq_mapping.hpp"
#include "core/spot_id.hpp"
#include "core/test_result.hpp"
#include "core/tsv.hpp"
#include "fuzz_check.hpp"

namespace {

using fuzz::check;

// One in-memory file, rewritten for every input and named by its
// /proc/self/fd path so that the readers open it like any other file.
class ScratchFile {
public:
    // memfd_create gives an anonymous in-memory file, and MFD_CLOEXEC keeps it from leaking into
    // any exec'd child. The /proc/self/fd path lets the core readers open it by name like an
    // ordinary file. If creation fails, the constructor aborts rather than leave the object
    // without a usable descriptor.
    ScratchFile() : fd_(::memfd_create("fuzz-input", MFD_CLOEXEC)) {
        check(fd_ >= 0, "memfd_create");
        path_ = "/proc/self/fd/" + std::to_string(fd_);
    }
    // The file is truncated to zero first so that a shorter input leaves no tail of the previous,
    // longer one. pwrite may write fewer bytes than asked, so the loop writes at explicit offsets
    // until every byte is in. The same path is returned on every call.
    const std::string& write(std::string_view content) {
        check(::ftruncate(fd_, 0) == 0, "ftruncate");
        std::size_t done = 0;
        while (done < content.size()) {
            const ssize_t n = ::pwrite(fd_, content.data() + done, content.size() - done, static_cast<off_t>(done));
            // A zero or negative return aborts here; without this the loop could spin forever or
            // add a negative count to done.
            check(n > 0, "pwrite");
            done += static_cast<std::size_t>(n);
        }
        return path_;
    }

private:
    int fd_;
    std::string path_;
};

// Two absent values match. Any two NaNs match whatever their bit patterns. Everything else must
// match bit for bit, so 0.0 and -0.0 count as different values because their sign bits differ.
bool sameReal(std::optional<double> a, std::optional<double> b) {
    if (a.has_value() != b.has_value()) return false;
    if (!a) return true;
    return (std::isnan(*a) && std::isnan(*b)) || std::memcmp(&*a, &*b, sizeof(double)) == 0;
}

// Calls `read` and reports whether it failed; a failure must be the width
// failure when the row is not 19 cells wide.
template <class Read>
bool fails(const core::Row& row, Read read) {
    // Only core::Failure is caught. Any other exception leaves the fuzz target uncaught, which
    // terminates the process and shows up as a crash.
    try {
        read();
        return false;
    } catch (const core::Failure& failure) {
        // On a 19-cell row any failure message is accepted here; callers decide whether such a
        // failure was allowed. On a 3-cell row, for example, the message must begin "Got line of
        // length 3: [".
        if (row.size() != 19) {
            check(std::string_view(failure.what())
                      .starts_with("Got line of length " + std::to_string(row.size()) + ": ["),
                  "a short or long row fails with its width", failure.what());
        }
        return true;
    }
}

// Every accessor twice, the first time in an order the input picks, so that
// memoised and fresh conversions both run after arbitrary earlier ones.
void checkRecord(const core::TestResult& test, const core::Row& row, const core::Platform& platform,
                 std::uint8_t order) {
    const bool wide = row.size() == 19;
    for (int round = 0; round < 2; ++round) {
        for (int k = 0; k < 12; ++k) {
            // The first round rotates the start field by the input's order byte. With order 200,
            // 200 % 12 = 8, so the round visits fields 8 to 11 and then 0 to 7. The second round
            // runs in plain order 0 to 11.
            const int field = round == 0 ? (k + order) % 12 : k;
            bool failed = false;
            // Each accessor runs before its cells are looked at: a row that
            // is not 19 cells wide must fail before any cell is touched.
            switch (field) {
                case 0:
                    failed = fails(row, [&] {
                        const auto v = test.genBankAcc();
                        check(v == row[0], "genBankAcc");
                    });
                    break;
                case 1:
                    failed = fails(row, [&] {
                        const auto v = test.geneIdMfr();
                        check(v.text() == row[1], "geneIdMfr");
                    });
                    break;
                case 2:
                    failed = fails(row, [&] {
                        const auto name = test.geneName();
                        const auto clone = test.cloneId();
                        check(name == row[4] && clone == row[5], "names");
                    });
                    break;
                case 3:
                    failed = fails(row, [&] {
                        const auto& v = test.platformId();
                        check(v == platform, "platformId");
                    });
                    break;
                case 4: {
                    const std::optional<core::SpotId> expected =
                        wide ? core::SpotId::parse(row[8]) : std::optional<core::SpotId>();
                    const bool idFails = fails(row, [&] {
                        const auto& v = test.spotId();
                        check(v == expected, "spotId");
                    });
                    // On a wide row a spot id that does not parse must also throw, so failure and
                    // an empty expected value go together in both cases.
                    check(idFails == !expected, "spotId fails exactly when it is not a number", wide ? row[8] : "");
                    const bool idsFail = fails(row, [&] {
                        const core::SpotGeneIds ids = test.spotGeneIds();
                        check(ids.spotId == expected && ids.genBankAcc == row[0] && ids.cloneId == row[5],
                              "spotGeneIds");
                    });
                    check(idsFail == idFails, "spotGeneIds fails exactly when spotId does");
                    // Only a width failure counts toward the check after the switch. A parse
                    // failure on a wide row is allowed, so it is left out here.
                    failed = idFails && !wide;
                    break;
                }
                case 5:
                case 6:
                case 7: {
                    using Real = std::optional<double> (core::TestResult::*)() const;
                    // The table is indexed by field - 5. For example, field 6 reads tVal and
                    // compares it with column 10.
                    static constexpr Real kRead[] = {&core::TestResult::pVal, &core::TestResult::tVal,
                                                     &core::TestResult::meanAllInts};
                    static constexpr std::size_t kColumn[] = {9, 10, 12};
                    static constexpr const char* kName[] = {"pVal", "tVal", "meanAllInts"};
                    const int i = field - 5;
                    failed = fails(row, [&] {
                        const auto v = (test.*kRead[i])();
                        check(sameReal(v, core::toNum<double>(row[kColumn[i]])), kName[i]);
                    });
                    break;
                }
                case 8:
                    failed = fails(row, [&] {
                        const auto first = test.badFlagsGrp1();
                        const auto second = test.badFlagsGrp2();
                        check(
                            first == core::toNum<std::int32_t>(row[13]) && second == core::toNum<std::int32_t>(row[14]),
                            "badFlags");
                    });
                    break;
                case 9:
                    failed = fails(row, [&] {
                        const auto first = test.meanGrp1();
                        const auto second = test.meanGrp2();
                        check(sameReal(first, core::toNum<double>(row[15])) &&
                                  sameReal(second, core::toNum<double>(row[16])),
                              "group means");
                    });
                    break;
                case 10:
                case 11: {
                    // Field 10 checks countGrp1 against column 17, and field 11 checks countGrp2
                    // against column 18.
                    const std::size_t column = field == 10 ? 17 : 18;
                    const std::optional<std::int32_t> expected =
                        wide ? core::toNum<std::int32_t>(row[column]) : std::nullopt;
                    const bool countFails = fails(row, [&] {
                        const std::int32_t v = field == 10 ? test.countGrp1() : test.countGrp2();
                        check(v == expected, "count");
                    });
                    check(countFails == !expected, "a count fails exactly when it is not an integer");
                    // As with the spot id, only a failure on a narrow row counts as a width
                    // failure.
                    failed = countFails && !wide;
                    break;
                }
            }
            // Every accessor must fail on a narrow row, and none may report a width failure on a
            // 19-cell row.
            check(failed == !wide, "an accessor fails on width exactly when the row is not 19 cells");
        }
    }
}

void readAsTestResults(const std::string& path, std::string_view content, std::uint8_t order) {
    const core::Platform platform("P1");
    std::optional<core::ReadResults> read;
    try {
        // Only empty or unterminated content may be rejected here. Empty content must give exactly
        // the message checked below.
        read.emplace(core::readTestResults(platform, path));
    } catch (const core::Failure& failure) {
        const bool empty = content.empty();
        const bool unterminated = !empty && content.back() != '\n';
        check(empty || unterminated, "a readable file is rejected", failure.what());
        if (empty) {
            check(std::string_view(failure.what()) ==
                      "user error (Pattern match failure in do expression at ./TestResult:32:6-26)",
                  "the empty file failure", failure.what());
        }
        return;
    }
    // An independent split of the same content is the oracle for every cell.
    const core::Table table(std::string(content), path);
    // The split table counts the heading row, but the reader returns records for data rows only,
    // hence the + 1.
    check(read->tests.size() + 1 == table.rows(), "one record per data row");
    // Every accessor of the first records (the last rows: the sequence is
    // reversed); one field of the others, which is enough to find a record
    // mixed up with another and keeps thrown failures, which are slow under
    // the sanitizers, to a bounded number per input.
    constexpr std::size_t kFullyChecked = 8;
    for (std::size_t i = 0; i < read->tests.size(); ++i) {
        // Record i pairs with row rows - 1 - i. With a heading and three data rows, record 0 is
        // row 3 and record 2 is row 1.
        const core::Row row = table.row(table.rows() - 1 - i);
        if (i < kFullyChecked) {
            checkRecord(*read->tests[i], row, platform, order);
        } else if (row.size() == 19) {
            check(read->tests[i]->cloneId() == row[5], "records are in reverse file order", row[5]);
        }
    }
}

void readAsMapping(const std::string& path, std::string_view content) {
    core::MfrRefSeqsMap byMfr;
    core::RefSeqMfrMap byRefSeq;
    try {
        // Both readers parse the same file, and a failure from either is allowed only for empty or
        // unterminated content.
        byMfr = core::readMfrRefSeqsMapping(path);
        byRefSeq = core::readRefSeqMfrMapping(path);
    } catch (const core::Failure& failure) {
        check(content.empty() || content.back() != '\n', "a readable mapping is rejected", failure.what());
        return;
    }
    const core::Table table(std::string(content), path);
    // Each heading cell from column 1 onward names a platform. Column 0 of every data row holds
    // the refseq key.
    const core::Row heading = table.row(0);
    std::size_t entries = 0;
    std::set<std::pair<std::string_view, std::string_view>> refSeqKeys;
    for (std::size_t r = 1; r < table.rows(); ++r) {
        const core::Row row = table.row(r);
        // Column 0 is skipped because it is the key. Cells beyond the shorter of the row and the
        // heading are ignored.
        for (std::size_t c = 1; c < std::min(row.size(), heading.size()); ++c) {
            if (row[c].empty()) continue;
            ++entries;
            refSeqKeys.emplace(row[0], heading[c]);
            // Only the platform and the manufacturer gene id are filled in. The zero spot id and
            // the empty strings only complete the lookup key.
            const core::SpotGeneIds ids{core::SpotId(0),
                                        core::Platform(std::string(heading[c])),
                                        "",
                                        core::MfrGeneId(std::string(row[c])),
                                        "",
                                        ""};
            const std::vector<core::RefSeq>& refSeqs = core::refSeqsWith(byMfr, ids);
            check(!refSeqs.empty(), "every entry can be looked up", row[c]);
        }
    }
    std::size_t stored = 0;
    for (const auto& [key, refSeqs] : byMfr) stored += refSeqs.size();
    // The total across all lists must equal the number of nonempty cells, so a refseq repeated
    // under one key is stored again rather than merged.
    check(stored == entries, "every entry is kept, repeats included");
    // The set collapses repeated (refseq, platform) pairs. The refseq map must hold exactly one
    // entry per distinct pair.
    check(byRefSeq.size() == refSeqKeys.size(), "one refseq entry per (refseq, platform)");
    // The last row of the file comes first: check it for the last entry.
    for (std::size_t r = table.rows(); r-- > 1;) {
        const core::Row row = table.row(r);
        for (std::size_t c = std::min(row.size(), heading.size()); c-- > 1;) {
            if (row[c].empty()) continue;
            const core::SpotGeneIds ids{core::SpotId(0),
                                        core::Platform(std::string(heading[c])),
                                        "",
                                        core::MfrGeneId(std::string(row[c])),
                                        "",
                                        ""};
            check(core::refSeqsWith(byMfr, ids).front().text() == row[0], "the last row comes first", row[0]);
            // Only that last entry is checked, so the function returns after the first match.
            return;
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Being static, the scratch file is created once and rewritten for each input.
    static ScratchFile file;
    const std::string_view content = fuzz::bytes(data, size);
    const std::string& path = file.write(content);
    // The first byte of the input picks the accessor order; an empty input uses order 0.
    readAsTestResults(path, content, size == 0 ? 0 : data[0]);
    // The same file is read again as a mapping, so one input exercises both formats.
    readAsMapping(path, content);
    return 0;
}
