#include "check/test_result_check.hpp"

#include <algorithm>
#include <iterator>
#include <map>
#include <optional>
#include <unordered_map>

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

// The line of each spot id of a file, to find the repeated ones.
class SpotIdLines {
public:
    explicit SpotIdLines(std::size_t rows) { small_.reserve(rows); }
    // The line where `spot` first occurred, 0 when this is the first time.
    std::size_t firstLine(const core::SpotId& spot, std::size_t line) {
        if (const std::optional<std::int64_t> small = spot.asInt64()) {
            const auto [at, inserted] = small_.try_emplace(*small, line);
            return inserted ? 0 : at->second;
        }
        const auto [at, inserted] = large_.try_emplace(spot, line);
        return inserted ? 0 : at->second;
    }

private:
    std::unordered_map<std::int64_t, std::size_t> small_;
    std::map<core::SpotId, std::size_t> large_;  // ids beyond 64 bits, which only odd cells give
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
    SpotIdLines spotIds(table->rows());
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
        bool mapped = !mapping.mappingGiven;  // without the mapping file, tabulate may read every row
        if (mapping.ids != nullptr) {
            ++ids.rows;
            if (mapping.ids->contains(geneId)) {
                ++ids.found;
                mapped = true;
            } else if (const std::optional<std::string_view> other = mapping.ids->foldedMatch(geneId)) {
                if (ids.caseOnly++ == 0) {
                    ids.caseLine = line.number();
                    ids.caseId = geneId;
                    ids.caseMapped = *other;
                }
            }
        }
        bool lastCellRead = true;
        for (const NumberColumn& column : kNumberColumns) {
            const std::string_view cell = line[column.column - 1];
            std::string problem = cellProblem(column, cell);
            const bool read =
                column.flagsColumn == 0 || mapped || core::toNum<std::int32_t>(line[column.flagsColumn - 1]);
            if (column.column == kResultColumns) lastCellRead = read;
            if (problem.empty()) continue;
            if (column.kind == NumberKind::requiredInt && !read) {
                problem = column.field + (" " + quotedCell(cell)) +
                          " is not a 32-bit integer: no tool reads it here, as its flag count is absent and the "
                          "mapping file has no reference sequence for its gene id";
            }
            problems.add(column.field, line.number(), line.column(column.column - 1),
                         column.read && read ? Severity::error : Severity::warning, std::move(problem));
        }
        line.reportLineEnd(problems, lastCellRead);
        if (const std::optional<core::SpotId> spot = core::SpotId::parse(line[kSpotIdColumn - 1])) {
            if (const std::size_t first = spotIds.firstLine(*spot, line.number()); first != 0) {
                problems.add("spot repeat", line.number(), line.column(kSpotIdColumn - 1), Severity::error,
                             "spotId " + quotedCell(line[kSpotIdColumn - 1]) + " repeats line " +
                                 std::to_string(first) +
                                 ": concord matches spots by spot id, and its overlaps can count the spot twice");
            }
        }
    }
    if (mapping.ids != nullptr) mapping.ids->fileRead(std::move(ids));
}

}  // namespace check
