// The reference-sequence mapping file: its own lines, and whether its
// platform columns and their manufacturer gene ids meet the tree.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "check/problems.hpp"
#include "core/ids.hpp"
#include "core/tsv.hpp"

namespace check {

// One test result file's manufacturer gene ids (column 2) against its
// platform's column of the mapping file.
// The ids are looked up until the first found (whether the file uses the
// column at all is what matters, and a lookup per row would cost more than
// the rest of the check), those before it also with their case ignored.
struct FileIds {
    std::string path;
    std::size_t rows = 0;      // data rows
    bool found = false;        // whether an id is in the column
    std::size_t caseOnly = 0;  // ids looked up that are in it only when case is ignored
    std::size_t caseLine = 0;  // the first of those, its id and the column's
    std::string caseId;
    std::string caseMapped;
};

// The manufacturer gene ids of one platform's column(s), and how the
// platform's test result files use them.
class ColumnIds {
public:
    void add(std::string_view id) { ids_.insert(id); }
    bool contains(std::string_view id) const { return ids_.contains(id); }
    // The column's id that `id` is when case is ignored, if any (for an id
    // that contains() does not find).
    std::optional<std::string_view> foldedMatch(std::string_view id);
    void fileRead(FileIds file) { files_.push_back(std::move(file)); }

    std::size_t size() const { return ids_.size(); }
    const std::vector<FileIds>& files() const { return files_; }

private:
    std::unordered_set<std::string_view> ids_;                    // views into the mapping file's table
    std::unordered_map<std::string, std::string_view> byFolded_;  // built at the first use
    std::string folded_;
    std::vector<FileIds> files_;
};

// What the checker knows of the mapping for one platform's test results:
// nothing without a mapping file; else the ids of the platform's column, or
// none when the heading does not name the platform.
struct PlatformIds {
    bool mappingGiven = false;
    ColumnIds* ids = nullptr;
};

class MappingCheck {
public:
    // Reads the file and reports the problems of its own lines.
    MappingCheck(const std::string& path, Report& report, std::uint64_t& bytesRead);

    // The ids of the platform's column, when the heading names it.
    PlatformIds idsOf(const core::Platform& platform);
    bool hasColumn(const std::string& platform) const { return idsByPlatform_.contains(platform); }

    // After the tree's test results have been read: heading platforms that
    // match no experiment, experiments' platforms without a column, columns
    // whose ids the platform's test results never use, files none of whose
    // ids is in the column, ids that are in it only when case is ignored.
    void reportAgainstTree(const std::map<core::Platform, std::set<core::Exp>>& treePlatforms, Report& report);

private:
    struct Column {
        std::string_view platform;
        std::size_t column;  // byte column of the heading cell
    };
    // The files of a platform in the tree that have the column.
    void reportFiles(const Column& column, const ColumnIds& ids, Report& report) const;

    std::string path_;
    std::optional<core::Table> table_;
    std::vector<Column> columns_;
    std::map<std::string, ColumnIds, std::less<>> idsByPlatform_;
};

}  // namespace check
