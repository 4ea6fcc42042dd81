#include "check/test_result_check.hpp"

#include <algorithm>
#include <iterator>
#include <optional>
#include <unordered_set>
#include <utility>
#include <vector>

#include "check/mapping_check.hpp"
#include "check/text_file.hpp"
#include "core/number.hpp"
#include "core/spot_id.hpp"

namespace check {
namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Infinity written as other programs write it ("Inf", "-inf", "INF"): the
// tools read only "Infinity", so such a cell silently becomes absent.
bool spellsInfinity(std::string_view cell) {
    const std::size_t start = cell.find_first_not_of(" \t-()");
    if (start == std::string_view::npos || cell.size() - start < 3) return false;
    std::string word;
    for (const char c : cell.substr(start, 3)) word += static_cast<char>(c | 0x20);
    return word == "inf";
}

bool meantAsNumber(std::string_view cell) {
    return std::any_of(cell.begin(), cell.end(), isDigit) || spellsInfinity(cell);
}

// A first line that the tools would read as a spot, had it not been the
// header: a file written without its header loses its first spot.
bool looksLikeData(const Line& line) {
    if (line.size() != kResultColumns) return false;
    return std::all_of(std::begin(kNumberColumns), std::end(kNumberColumns), [&](const NumberColumn& c) {
        const std::string_view cell = line[c.column - 1];
        return c.kind == NumberKind::spotId        ? core::SpotId::parse(cell).has_value()
               : c.kind == NumberKind::requiredInt ? core::toNum<std::int32_t>(cell).has_value()
                                                   : true;
    });
}

// The spot ids of a file, sorted at its end to find the repeated ones: a
// sort of the whole file costs less than a hash table's insertion per row.
class SpotIds {
public:
    explicit SpotIds(std::size_t rows) { small_.reserve(rows); }
    void add(const core::SpotId& spot, std::size_t line, std::size_t column, std::string_view cell) {
        const Place place{static_cast<std::uint32_t>(line), static_cast<std::uint32_t>(column), cell};
        if (const std::optional<std::int64_t> small = spot.asInt64()) {
            small_.push_back({*small, place});
        } else {
            large_.push_back({spot, place});
        }
    }
    // Every line whose spot id an earlier line has, with that line.
    void reportRepeats(FileProblems& problems) {
        std::vector<std::pair<Place, std::uint32_t>> repeats;  // (repeating line, first line)
        collect(small_, repeats);
        collect(large_, repeats);
        std::sort(repeats.begin(), repeats.end(),
                  [](const auto& a, const auto& b) { return a.first.line < b.first.line; });
        for (const auto& [place, first] : repeats) {
            problems.add("spot repeat", place.line, place.column, Severity::error,
                         "spotId " + quotedCell(place.cell) + " repeats line " + std::to_string(first) +
                             ": concord matches spots by spot id, and its overlaps can count the spot twice");
        }
    }

private:
    struct Place {
        std::uint32_t line;
        std::uint32_t column;
        std::string_view cell;  // into the file's table
    };
    template <class Id>
    static void collect(std::vector<std::pair<Id, Place>>& spots,
                        std::vector<std::pair<Place, std::uint32_t>>& repeats) {
        // Lines are added in order, so a stable sort keeps each id's first line first.
        std::stable_sort(spots.begin(), spots.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        for (std::size_t i = 1, first = 0; i < spots.size(); ++i) {
            if (spots[i].first == spots[first].first) {
                repeats.emplace_back(spots[i].second, spots[first].second.line);
            } else {
                first = i;
            }
        }
    }
    std::vector<std::pair<std::int64_t, Place>> small_;
    std::vector<std::pair<core::SpotId, Place>> large_;  // ids beyond 64 bits, which only odd cells give
};

}  // namespace

std::string cellProblem(const NumberColumn& column, std::string_view cell) {
    const char* effect = nullptr;
    switch (column.kind) {
        case NumberKind::spotId:
            if (core::SpotId::parse(cell)) return {};
            effect = " is not an integer: a tool that reads the spot id of this row stops here";
            break;
        case NumberKind::requiredInt:
            if (core::toNum<std::int32_t>(cell)) return {};
            effect = " is not a 32-bit integer: a tool that reads it stops here";
            break;
        case NumberKind::optionalInt:
            if (core::toNum<std::int32_t>(cell) || !meantAsNumber(cell)) return {};
            effect = " is not a 32-bit integer: the tools read it as an absent value";
            break;
        case NumberKind::optionalReal:
            if (core::toNum<double>(cell) || !meantAsNumber(cell)) return {};
            effect = " is not a number: the tools read it as an absent value";
            break;
    }
    return std::string(column.field) + " " + quotedCell(cell) + effect;
}

// Where the tools read a count: see GroupCheck.
struct GroupCheck::CountUse {
    std::size_t row;     // data row, from 0 (line row + 2)
    std::size_t column;  // of the problem
    std::size_t order;   // its place among the file's problems
    int group;           // whose count: 1 or 2
    bool crlf;           // the row's CR-LF line end, else the count cell
    std::string cell;    // the count cell
    // Why concord does not read the count, and why tabulate does not; null
    // where it does (for tabulate: while a reference sequence is still won).
    const char* concordWhy;
    const char* tabulateWhy = nullptr;
    std::string laterComparison;      // when a later comparison wins, its sample pair (tabulateWhy says the rest)
    std::vector<std::uint32_t> keys;  // the reference sequences whose cell of the sample the row wins
};

struct GroupCheck::File {
    FileProblems problems;
    std::optional<FileIds> ids;
    core::SamplePair pair;
    std::vector<CountUse> uses;
    const std::string& sampleOf(const CountUse& use) const { return use.group == 1 ? pair.first : pair.second; }
};

namespace {

constexpr std::size_t kFlags1 = 14, kFlags2 = 15, kCount1 = 18;
const NumberColumn& countColumn(int group) { return kNumberColumns[group == 1 ? 8 : 9]; }
static_assert(kNumberColumns[8].column == kCount1 && kNumberColumns[9].column == kResultColumns);

// Why concord's majority filter does not read the count of `group` of the
// row, or null where it does: it reads group 1's count where group 1's flag
// count is present, then group 2's only when group 1 has passed.
const char* concordSkips(const Line& line, int group) {
    const std::optional<std::int32_t> flags1 = core::toNum<std::int32_t>(line[kFlags1 - 1]);
    if (group == 1) return flags1 ? nullptr : "its flag count is absent";
    if (!core::toNum<std::int32_t>(line[kFlags2 - 1])) return "its flag count is absent";
    if (!flags1) return nullptr;
    const std::optional<std::int32_t> count1 = core::toNum<std::int32_t>(line[kCount1 - 1]);
    if (!count1) return "it stops at group 1's count first";
    return 2 * static_cast<std::int64_t>(*flags1) <= *count1 ? nullptr : "group 1 fails the filter first";
}

}  // namespace

GroupCheck::GroupCheck(const PlatformIds& mapping) : mapping_(mapping) {}
GroupCheck::~GroupCheck() = default;

GroupCheck::Read GroupCheck::read(const std::string& path) {
    Read read{FileProblems(path), std::nullopt, 0};
    read.table = readTextFile(path, read.problems, read.bytes);
    return read;
}

void GroupCheck::check(const std::string& path, const core::SamplePair& pair, std::uint64_t& bytesRead) {
    check(path, pair, read(path), bytesRead);
}

void GroupCheck::check(const std::string& path, const core::SamplePair& pair, Read read, std::uint64_t& bytesRead) {
    File& file = files_.emplace_back(File{std::move(read.problems), std::nullopt, pair, {}});
    FileProblems& problems = file.problems;
    bytesRead += read.bytes;
    const std::optional<core::Table>& table = read.table;
    if (!table) return;
    if (table->rows() == 0) {
        problems.add(Severity::error, "empty file: the tools need at least a header line");
        return;
    }
    const Line header(table->row(0), 1);
    header.reportLineEnd(problems, false);
    if (looksLikeData(header)) {
        problems.add("header", 1, 1, Severity::error,
                     "the first line reads as a spot, not a header: the tools drop it unread as the header");
    }
    if (table->rows() == 1) problems.add(Severity::warning, "a header line and no data rows: the file holds no gene");
    ColumnIds* const columnIds = mapping_.ids;
    FileIds ids;
    ids.path = path;
    // By data row: the reference sequences of its gene id (ColumnIds::find).
    std::vector<std::uint32_t> heads(columnIds != nullptr ? table->rows() - 1 : 0, ColumnIds::kNone);
    if (columnIds != nullptr) columnIds->expectRows(table->rows() - 1);
    SpotIds spotIds(table->rows());
    for (std::size_t r = 1; r < table->rows(); ++r) {
        const Line line(table->row(r), r + 1);
        if (line.size() != kResultColumns) {
            line.reportLineEnd(problems, true);
            const bool blank = line.size() == 1 && line[0].empty();
            problems.add("width", line.number(), line.column(std::min(line.size(), kResultColumns)), Severity::error,
                         (blank ? std::string("empty line")
                                : "row of " + std::to_string(line.size()) + (line.size() == 1 ? " cell" : " cells")) +
                             ", not 19: the tools stop at this row");
            continue;
        }
        if (columnIds != nullptr) {
            // Every id, each looked up once: the tools leave out a row whose
            // id the column has only in another case.
            ++ids.rows;
            const std::string_view geneId = line[kMfrGeneIdColumn - 1];
            const ColumnIds::Match match = columnIds->find(r - 1, geneId);
            heads[r - 1] = match.head;
            if (match.head != ColumnIds::kNone) {
                ids.found = true;
            } else if (!match.folded.empty() && ids.caseOnly++ == 0) {
                ids.caseLine = line.number();
                ids.caseId = geneId;
                ids.caseMapped = match.folded;
            }
        }
        for (const NumberColumn& column : kNumberColumns) {
            const std::string_view cell = line[column.column - 1];
            if (column.kind == NumberKind::spotId) {
                if (const std::optional<core::SpotId> spot = core::SpotId::parse(cell)) {
                    spotIds.add(*spot, line.number(), line.column(column.column - 1), cell);
                    continue;
                }
            }
            std::string problem = cellProblem(column, cell);
            if (problem.empty()) continue;
            if (column.kind == NumberKind::requiredInt) {
                const int group = &column == &countColumn(1) ? 1 : 2;
                file.uses.push_back(CountUse{r - 1,
                                             line.column(column.column - 1),
                                             problems.reserveOrder(),
                                             group,
                                             false,
                                             std::string(cell),
                                             concordSkips(line, group),
                                             nullptr,
                                             {},
                                             {}});
                continue;
            }
            problems.add(column.field, line.number(), line.column(column.column - 1),
                         column.read ? Severity::error : Severity::warning, std::move(problem));
        }
        if (line.endsInCarriageReturn()) {
            file.uses.push_back(CountUse{r - 1,
                                         line.lineEndColumn(),
                                         problems.reserveOrder(),
                                         2,
                                         true,
                                         {},
                                         concordSkips(line, 2),
                                         nullptr,
                                         {},
                                         {}});
        }
    }
    spotIds.reportRepeats(problems);
    if (columnIds != nullptr) file.ids = std::move(ids);

    // The reference sequences of a data row (of 19 cells): the mapping
    // file's for its gene id, or without one the gene id itself.
    const auto keysOf = [&](std::size_t row, std::vector<std::uint32_t>& keys) {
        keys.clear();
        if (columnIds != nullptr) {
            columnIds->forEachRefSeq(heads[row], [&](std::uint32_t key) { keys.push_back(key); });
        } else if (!mapping_.mappingGiven) {
            const std::string_view geneId = table->row(row + 1)[kMfrGeneIdColumn - 1];
            if (!geneId.empty()) {
                keys.push_back(geneIdKeys_.try_emplace(std::string(geneId), geneIdKeys_.size()).first->second);
            }
        }
    };
    const auto wide = [&](std::size_t row) { return table->row(row + 1).size() == kResultColumns; };

    // The counts of this file that concord does not read: does the row win
    // a reference sequence for the count's sample?
    std::vector<std::uint32_t> keys;
    std::vector<CountUse*> pending;
    for (CountUse& use : file.uses) {
        if (use.concordWhy == nullptr) continue;
        if (mapping_.mappingGiven && columnIds == nullptr) {
            use.tabulateWhy = "the mapping file has no column for its platform";
        } else if (use.group == 2 && pair.first == pair.second) {
            use.tabulateWhy = "its sample is compared with itself, and group 1's values win";
        } else {
            keysOf(use.row, keys);
            if (keys.empty()) {
                use.tabulateWhy = mapping_.mappingGiven ? "the mapping file has no reference sequence for its gene id"
                                                        : "it has no gene id";
            } else {
                pending.push_back(&use);
            }
        }
    }
    if (!pending.empty()) {
        std::unordered_set<std::uint32_t> above;  // the reference sequences of the rows above
        auto use = pending.begin();
        for (std::size_t row = 0; use != pending.end(); ++row) {
            if (!wide(row)) continue;
            keysOf(row, keys);
            for (; use != pending.end() && (*use)->row == row; ++use) {
                for (const std::uint32_t key : keys) {
                    if (!above.contains(key)) (*use)->keys.push_back(key);
                }
                if ((*use)->keys.empty()) {
                    (*use)->tabulateWhy = mapping_.mappingGiven
                                              ? "rows above it have its reference sequences, and the one nearest "
                                                "the top wins"
                                              : "a row above it has its gene id, and the one nearest the top wins";
                }
            }
            above.insert(keys.begin(), keys.end());
        }
    }

    // The counts of earlier files of the group for this file's samples: a
    // reference sequence that a row of this file has is this file's.
    std::unordered_set<std::uint32_t> wanted;
    for (std::size_t f = 0; f + 1 < files_.size(); ++f) {
        for (const CountUse& use : files_[f].uses) {
            const std::string& sample = files_[f].sampleOf(use);
            if (use.concordWhy != nullptr && use.tabulateWhy == nullptr &&
                (sample == pair.first || sample == pair.second))
                wanted.insert(use.keys.begin(), use.keys.end());
        }
    }
    if (wanted.empty()) return;
    std::unordered_set<std::uint32_t> covered;
    for (std::size_t row = 0; row + 1 < table->rows(); ++row) {
        if (!wide(row)) continue;
        keysOf(row, keys);
        for (const std::uint32_t key : keys) {
            if (wanted.contains(key)) covered.insert(key);
        }
    }
    for (std::size_t f = 0; f + 1 < files_.size(); ++f) {
        for (CountUse& use : files_[f].uses) {
            const std::string& sample = files_[f].sampleOf(use);
            if (use.concordWhy == nullptr || use.tabulateWhy != nullptr ||
                (sample != pair.first && sample != pair.second))
                continue;
            std::erase_if(use.keys, [&](std::uint32_t key) { return covered.contains(key); });
            if (use.keys.empty()) {
                use.tabulateWhy = mapping_.mappingGiven ? "has its sample and its reference sequences, and the later "
                                                          "one wins"
                                                        : "has its sample and its gene id, and the later one wins";
                use.laterComparison = core::samplePairText(pair);
            }
        }
    }
}

std::vector<GroupCheck::Checked> GroupCheck::finish() {
    std::vector<Checked> checked;
    for (File& file : files_) {
        for (const CountUse& use : file.uses) {
            const bool read = use.concordWhy == nullptr || use.tabulateWhy == nullptr;
            const std::size_t line = use.row + 2;
            const Severity severity = read ? Severity::error : Severity::warning;
            if (use.crlf) {
                file.problems.add("crlf", line, use.column, severity, Line::lineEndText(read), use.order);
                continue;
            }
            const NumberColumn& count = countColumn(use.group);
            std::string text = cellProblem(count, use.cell);
            if (!read) {
                text = count.field + (" " + quotedCell(use.cell)) +
                       " is not a 32-bit integer: no tool reads it here (concord's majority filter: " + use.concordWhy +
                       "; tabulate: " +
                       (use.laterComparison.empty()
                            ? std::string()
                            : "a later comparison of the group, " + quotedCell(use.laterComparison) + ", ") +
                       use.tabulateWhy + ")";
            }
            file.problems.add(count.field, line, use.column, severity, std::move(text), use.order);
        }
        checked.push_back(Checked{std::move(file.problems), std::move(file.ids)});
    }
    files_.clear();
    return checked;
}

GroupCheck::Checked checkTestResults(const std::string& path, const core::SamplePair& pair, std::uint64_t& bytesRead,
                                     const PlatformIds& mapping) {
    GroupCheck group(mapping);
    group.check(path, pair, bytesRead);
    return std::move(group.finish().front());
}

}  // namespace check
