#include "check/mapping_check.hpp"

#include <algorithm>
#include <unordered_map>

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

const char* const kUnmatchedEffect = "tabulate and -compare_platforms_with_refseq_mapping find none of its genes";

}  // namespace

MappingCheck::MappingCheck(const std::string& path, Report& report, std::uint64_t& bytesRead) : path_(path) {
    FileProblems problems(path);
    table_ = readTextFile(path, problems, bytesRead);
    if (table_ && table_->rows() == 0) {
        problems.add(Severity::error, "empty file: the tools need at least a heading line");
        table_.reset();
    }
    if (table_) {
        const Line heading(table_->row(0), 1, problems);
        for (std::size_t c = 1; c < heading.size(); ++c) {
            columns_.push_back(Column{heading[c], heading.column(c)});
            idsByPlatform_.try_emplace(std::string(heading[c]));
        }
        std::unordered_map<std::string_view, std::size_t> lineOfRefSeq;
        for (std::size_t r = 1; r < table_->rows(); ++r) {
            const Line line(table_->row(r), r + 1, problems);
            const std::size_t width = std::min(line.size(), heading.size());
            bool entries = false;
            for (std::size_t c = 1; c < width; ++c) {
                if (line[c].empty()) continue;
                entries = true;
                idsByPlatform_.find(heading[c])->second.add(line[c]);
            }
            for (std::size_t c = heading.size(); c < line.size(); ++c) {
                if (line[c].empty()) continue;
                problems.add("beyond", line.number(), line.column(c), Severity::error,
                             "a cell beyond the heading's last column: the tools do not read it");
                break;
            }
            if (!entries) continue;
            const auto [first, inserted] = lineOfRefSeq.try_emplace(line[0], line.number());
            if (!inserted) {
                problems.add("repeat", line.number(), 1, Severity::warning,
                             "reference sequence " + quotedCell(line[0]) + " repeats line " +
                                 std::to_string(first->second) +
                                 ": tabulate gives it one row, with the values of one of its gene ids");
            }
        }
    }
    problems.flushTo(report);
}

ColumnIds* MappingCheck::idsOf(const core::Platform& platform) {
    const auto found = idsByPlatform_.find(platform.text());
    return found == idsByPlatform_.end() ? nullptr : &found->second;
}

void MappingCheck::reportAgainstTree(const std::map<core::Platform, std::set<core::Exp>>& treePlatforms,
                                     Report& report) {
    if (!table_) return;  // its own problems say why
    const auto inTree = [&](std::string_view platform) {
        return treePlatforms.contains(core::Platform(std::string(platform)));
    };
    const bool anyMatch =
        std::any_of(columns_.begin(), columns_.end(), [&](const Column& c) { return inTree(c.platform); });
    std::string treeList;
    for (const auto& [platform, exps] : treePlatforms) {
        treeList += (treeList.empty() ? "" : ", ") + quotedCell(platform.text());
    }
    for (const Column& column : columns_) {
        if (inTree(column.platform)) {
            const ColumnIds& ids = idsByPlatform_.find(column.platform)->second;
            if (ids.size() != 0 && ids.rowsSeen() != 0 && !ids.found()) {
                report.add(Problem{path_, 1, column.column, Severity::error,
                                   "none of the " + std::to_string(ids.size()) + " gene ids of platform " +
                                       quotedCell(column.platform) +
                                       " occurs in column 2 of its test results: " + kUnmatchedEffect});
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
        if (idsByPlatform_.contains(platform.text())) continue;
        report.add(Problem{path_, 1, 0, Severity::error,
                           "no column for platform " + quotedCell(platform.text()) + " (" + experimentList(exps) +
                               "): " + kUnmatchedEffect});
    }
}

}  // namespace check
