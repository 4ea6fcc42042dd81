/*
 * Reads the reference-sequence mapping file once, indexes each platform column's gene ids, and
 * later judges those columns against the tree. The constructor takes the heading cells after the
 * first as platforms. It files every non-empty cell of each data line under its column, keyed by
 * the number of the line where that line's reference sequence (cell 0) first appeared. Columns
 * with the same heading name share one ColumnIds. The ColumnIds reached through idsOf answer find
 * per test result row and collect a FileIds per file through fileRead. reportAgainstTree then
 * turns those tallies and the heading into problems. All string views point into the table held in
 * table_.
 */
#include "check/mapping_check.hpp"

#include <algorithm>
#include <cstring>
#include <unordered_map>

#include "check/case_fold.hpp"
#include "check/text_file.hpp"

namespace check {
namespace {

// "experiment "a"" or "experiments "a", "b"".
std::string experimentList(const std::set<core::Exp>& exps) {
    std::string list = exps.size() == 1 ? "experiment " : "experiments ";
    for (auto exp = exps.begin(); exp != exps.end(); ++exp) {
        list += (exp == exps.begin() ? "" : ", ") + quotedCell(exp->text());
    }
    return list;
}

// `; 3 of them match only when case is ignored ("G1" is "g1" in the mapping file)`.
std::string caseHint(std::size_t count, const FileIds& example) {
    // With no case-only rows there is no hint, and the message ends at its effect.
    if (count == 0) return {};
    return "; " + std::to_string(count) + " of them match only when case is ignored (" + quotedCell(example.caseId) +
           " is " + quotedCell(example.caseMapped) + " in the mapping file)";
}

const char* const kUnmatchedEffect = "tabulate and -compare_platforms_with_refseq_mapping find none of its genes";

}  // namespace

MappingCheck::MappingCheck(const std::string& path, Report& report, std::uint64_t& bytesRead) : path_(path) {
    FileProblems problems(path);
    table_ = readTextFile(path, problems, bytesRead);
    // A file without a single line is dropped as if unread, so reportAgainstTree says nothing more
    // of it.
    if (table_ && table_->rows() == 0) {
        problems.add(Severity::error, "empty file: the tools need at least a heading line");
        table_.reset();
    }
    if (table_) {
        const Line heading(table_->row(0), 1);
        heading.reportLineEnd(problems, true);
        // Column 0 holds the reference sequence, so its slot stays null. The pointers into the
        // std::map stay valid as later platforms are inserted, and a repeated heading name points
        // at the same ColumnIds.
        std::vector<ColumnIds*> idsOfColumn(heading.size(), nullptr);  // by column, from 1
        for (std::size_t c = 1; c < heading.size(); ++c) {
            columns_.push_back(Column{heading[c], heading.column(c)});
            idsOfColumn[c] = &idsByPlatform_.try_emplace(std::string(heading[c])).first->second;
        }
        // A column holds at most an id a line: its table is made once.
        for (auto& [platform, ids] : idsByPlatform_) ids.reserve(table_->rows());
        // A reference sequence's key is the number of its first line.
        std::unordered_map<std::string_view, std::size_t> lineOfRefSeq;
        for (std::size_t r = 1; r < table_->rows(); ++r) {
            const Line line(table_->row(r), r + 1);
            line.reportLineEnd(problems, true);
            // Cells past the heading belong to no platform and are not indexed. A short line
            // simply lacks the later columns.
            const std::size_t width = std::min(line.size(), heading.size());
            // Only the first non-empty cell beyond the heading is reported, once per line.
            for (std::size_t c = heading.size(); c < line.size(); ++c) {
                if (line[c].empty()) continue;
                problems.add("beyond", line.number(), line.column(c), Severity::error,
                             "a cell beyond the heading's last column: the tools do not read it");
                break;
            }
            // A line with a reference sequence but only empty platform cells adds nothing. It is
            // also not counted as a first line for the repeat check.
            std::size_t c = 1;
            while (c < width && line[c].empty()) ++c;
            if (c == width) continue;  // no entry
            const auto [first, inserted] = lineOfRefSeq.try_emplace(line[0], line.number());
            if (!inserted) {
                problems.add("repeat", line.number(), 1, Severity::warning,
                             "reference sequence " + quotedCell(line[0]) + " repeats line " +
                                 std::to_string(first->second) +
                                 ": tabulate gives it one row, with the values of one of its gene ids");
            }
            const auto refSeq = static_cast<std::uint32_t>(first->second);
            for (; c < width; ++c) {
                // An id may appear on many lines, and each one adds another reference sequence to
                // its list.
                if (!line[c].empty()) idsOfColumn[c]->add(line[c], refSeq);
            }
        }
    }
    problems.flushTo(report);
}

void ColumnIds::add(std::string_view id, std::uint32_t refSeq) {
    // The node index of the id's first line becomes its head and never changes, so heads_ needs no
    // later update.
    const auto [head, inserted] = heads_.try_emplace(id, static_cast<std::uint32_t>(nodes_.size()));
    if (inserted) {
        nodes_.push_back(Node{refSeq, kNone});
    } else {
        // Each further line of the id: its key joins the list after the first.
        Node& first = nodes_[head->second];
        // Later nodes are spliced in right after the head, so adding keys 5, 9 and 12 to one id
        // lists them as 5, 12, 9.
        const std::uint32_t next = first.next;
        // first.next is written before push_back, because push_back may reallocate nodes_ and
        // leave `first` dangling.
        first.next = static_cast<std::uint32_t>(nodes_.size());
        nodes_.push_back(Node{refSeq, next});
    }
}

namespace {

// FNV-1a of the text with its ASCII letters in lower case.
std::uint64_t foldedHash(std::string_view text) {
    std::uint64_t hash = 14695981039346656037u;
    // Each byte is folded before mixing, so ids that differ only in ASCII case hash alike.
    for (const char c : text) hash = (hash ^ static_cast<unsigned char>(foldedCase(c))) * 1099511628211u;
    return hash;
}

bool sameFolded(std::string_view a, std::string_view b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return foldedCase(x) == foldedCase(y); });
}

}  // namespace

ColumnIds::Match ColumnIds::lookUp(std::string_view id) {
    // An exact hit returns the head with no folded text.
    if (const auto found = heads_.find(id); found != heads_.end()) return Match{found->second, {}};
    // The folded index is built only at the first miss and never rebuilt, so it holds only the ids
    // added before then. The constructor adds all of them.
    if (!foldedBuilt_) {
        byFolded_.reserve(heads_.size());
        for (const auto& [mapped, head] : heads_) byFolded_.emplace_back(foldedHash(mapped), mapped);
        // By hash, then text: the same column's answer whatever the table's order.
        std::sort(byFolded_.begin(), byFolded_.end());
        foldedBuilt_ = true;
    }
    const std::uint64_t hash = foldedHash(id);
    // Pairing the hash with an empty view, the smallest text, lands on the first entry with that
    // hash. The loop then walks the entries sharing the hash and skips collisions whose text
    // differs.
    auto candidate = std::lower_bound(byFolded_.begin(), byFolded_.end(), std::pair(hash, std::string_view()));
    for (; candidate != byFolded_.end() && candidate->first == hash; ++candidate) {
        // The first fold-equal id in text order wins. With "Ga" and "gA" both in the column, "GA"
        // matches "Ga".
        if (sameFolded(candidate->second, id)) return Match{kNone, candidate->second};
    }
    return Match{kNone, {}};
}

void ColumnIds::expectRows(std::size_t rows) {
    // The table only grows, capped at kMaxPositions, so one large file sets the size for every
    // later one.
    if (byPosition_.size() < std::min(rows, kMaxPositions)) byPosition_.resize(std::min(rows, kMaxPositions));
}

ColumnIds::Match ColumnIds::find(std::size_t position, std::string_view id) {
    // Positions past the cap, and ids longer than the 24-byte buffer, bypass the memory and are
    // looked up afresh.
    if (position >= kMaxPositions || id.size() > sizeof Remembered::text) return lookUp(id);
    if (position >= byPosition_.size()) byPosition_.resize(position + 1);
    Remembered& r = byPosition_[position];
    // A fresh entry's length is kNone, which no id of at most 24 bytes has, so it never matches by
    // accident. A remembered Match stays usable across files because its view points into the
    // mapping table, not into the row.
    if (r.length == id.size() && std::memcmp(r.text, id.data(), id.size()) == 0) return r.match;
    r.match = lookUp(id);
    r.length = static_cast<std::uint32_t>(id.size());
    // The text is copied without a terminator, and the length says how much of it is meaningful.
    id.copy(r.text, id.size());
    return r.match;
}

PlatformIds MappingCheck::idsOf(const core::Platform& platform) {
    const auto found = idsByPlatform_.find(platform.text());
    // mappingGiven is always true here because a mapping file was read. A null ids means the
    // heading lacks the platform.
    return PlatformIds{true, found == idsByPlatform_.end() ? nullptr : &found->second};
}

void MappingCheck::reportFiles(const Column& column, const ColumnIds& ids, Report& report) const {
    // The platform's files are totalled first. Whether any id matched anywhere decides between one
    // problem on the column and one problem per file.
    std::size_t rows = 0, caseOnly = 0;
    const FileIds* caseExample = nullptr;
    bool anyFound = false;
    for (const FileIds& file : ids.files()) {
        rows += file.rows;
        caseOnly += file.caseOnly;
        anyFound = anyFound || file.found;
        if (caseExample == nullptr && file.caseOnly != 0) caseExample = &file;
    }
    // A column with no ids, or files with no data rows, gives nothing to compare.
    if (ids.size() == 0 || rows == 0) return;
    // When no file matched at all, the problem is reported once at the heading cell. The case hint
    // is quoted from the first file with a case-only row but carries the count of all files.
    if (!anyFound) {
        // The column is written otherwise than the whole platform's files: said once, of the column.
        report.add(Problem{path_, 1, column.column, Severity::error,
                           "none of the " + std::to_string(ids.size()) + " gene ids of platform " +
                               quotedCell(column.platform) + " occurs in column 2 of its test results: " +
                               kUnmatchedEffect + (caseExample ? caseHint(caseOnly, *caseExample) : "")});
        return;
    }
    for (const FileIds& file : ids.files()) {
        // A file with rows but no match is flagged as a whole. Files that did match are told only
        // of their case-only rows, at the first such line.
        if (file.rows != 0 && !file.found) {
            report.add(Problem{
                file.path, 0, 0, Severity::error,
                "none of the gene ids of its " + std::to_string(file.rows) + (file.rows == 1 ? " row" : " rows") +
                    " (column 2) is in the mapping file's column for platform " + quotedCell(column.platform) +
                    ": tabulate and -compare_platforms_with_refseq_mapping find none of its genes" +
                    caseHint(file.caseOnly, file)});
        } else if (file.caseOnly != 0) {
            // This counts the rows beyond the one quoted, so 3 case-only rows read "(and 2 more
            // rows like it)".
            const std::size_t more = file.caseOnly - 1;
            report.add(Problem{
                file.path, file.caseLine, 0, Severity::error,
                "gene id " + quotedCell(file.caseId) + " matches the mapping file's " + quotedCell(file.caseMapped) +
                    " only when case is ignored: tabulate and -compare_platforms_with_refseq_mapping leave its "
                    "row out" +
                    (more == 0
                         ? std::string()
                         : " (and " + std::to_string(more) + " more row" + (more == 1 ? "" : "s") + " like it)")});
        }
    }
}

void MappingCheck::reportAgainstTree(const std::map<core::Platform, std::set<core::Exp>>& treePlatforms,
                                     Report& report) {
    if (!table_) return;  // its own problems say why
    const auto inTree = [&](std::string_view platform) {
        return treePlatforms.contains(core::Platform(std::string(platform)));
    };
    // If at least one column names a tree platform, the heading is taken as meant for this tree
    // and its stray columns are only warnings. If none does, each stray column is an error.
    const bool anyMatch =
        std::any_of(columns_.begin(), columns_.end(), [&](const Column& c) { return inTree(c.platform); });
    std::string treeList;
    for (const auto& [platform, exps] : treePlatforms) {
        treeList += (treeList.empty() ? "" : ", ") + quotedCell(platform.text());
    }
    std::set<std::string_view> filesReported;  // a platform may head several columns
    for (const Column& column : columns_) {
        if (inTree(column.platform)) {
            if (filesReported.insert(column.platform).second) {
                // The map entry exists, since the constructor emplaced one for every heading cell.
                reportFiles(column, idsByPlatform_.find(column.platform)->second, report);
            }
        } else if (!treePlatforms.empty()) {
            report.add(Problem{path_, 1, column.column, anyMatch ? Severity::warning : Severity::error,
                               "platform " + quotedCell(column.platform) +
                                   " matches no experiment (the experiments' platforms, their names up to the "
                                   "first \"_\", are " +
                                   treeList + ")"});
        }
    }
    for (const auto& [platform, exps] : treePlatforms) {
        // Each tree platform with no heading column is an error at the heading line, naming its
        // experiments.
        if (idsByPlatform_.contains(platform.text())) continue;
        report.add(Problem{path_, 1, 0, Severity::error,
                           "no column for platform " + quotedCell(platform.text()) + " (" + experimentList(exps) +
                               "): " + kUnmatchedEffect});
    }
}

}  // namespace check
