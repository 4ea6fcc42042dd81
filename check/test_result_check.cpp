#include "check/test_result_check.hpp"

#include <algorithm>
#include <iterator>
#include <optional>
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

// The last cell of a row, in which a CR-LF line end leaves its carriage return.
constexpr const NumberColumn& kLastCell = kNumberColumns[std::size(kNumberColumns) - 1];
static_assert(kLastCell.column == kResultColumns && kLastCell.flagsColumn != 0);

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

void checkTestResults(const std::string& path, FileProblems& problems, std::uint64_t& bytesRead,
                      const PlatformIds& mapping) {
    const std::optional<core::Table> table = readTextFile(path, problems, bytesRead);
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
    FileIds ids;
    ids.path = path;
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
        const std::string_view geneId = line[kMfrGeneIdColumn - 1];
        if (mapping.ids != nullptr) {
            // Whether the file uses the column at all: looked up until the first
            // id found; the ids before it also with their case ignored.
            ++ids.rows;
            if (!ids.found) {
                if (mapping.ids->contains(geneId)) {
                    ids.found = true;
                } else if (const std::optional<std::string_view> other = mapping.ids->foldedMatch(geneId)) {
                    if (ids.caseOnly++ == 0) {
                        ids.caseLine = line.number();
                        ids.caseId = geneId;
                        ids.caseMapped = *other;
                    }
                }
            }
        }
        // Whether a tool reads a count of this row: concord's majority filter
        // where the group's flag count is present, tabulate where the mapping
        // file gives the gene id (any row, without the mapping file).
        const auto countRead = [&](const NumberColumn& count) {
            return core::toNum<std::int32_t>(line[count.flagsColumn - 1]).has_value() || !mapping.mappingGiven ||
                   (mapping.ids != nullptr && mapping.ids->contains(geneId));
        };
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
            const bool read = column.read && (column.flagsColumn == 0 || countRead(column));
            if (column.kind == NumberKind::requiredInt && !read) {
                problem = column.field + (" " + quotedCell(cell)) +
                          " is not a 32-bit integer: no tool reads it here, as its flag count is absent and the "
                          "mapping file has no reference sequence for its gene id";
            }
            problems.add(column.field, line.number(), line.column(column.column - 1),
                         read ? Severity::error : Severity::warning, std::move(problem));
        }
        if (line.endsInCarriageReturn()) line.reportLineEnd(problems, countRead(kLastCell));
    }
    spotIds.reportRepeats(problems);
    if (mapping.ids != nullptr) mapping.ids->fileRead(std::move(ids));
}

}  // namespace check
