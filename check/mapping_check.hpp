// The reference-sequence mapping file: its own lines, and whether its
// platform columns and their manufacturer gene ids meet the tree.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "check/problems.hpp"
#include "core/ids.hpp"
#include "core/tsv.hpp"

namespace check {

// The manufacturer gene ids of one platform's column(s), and whether the
// platform's test results use any of them.
class ColumnIds {
public:
    void add(std::string_view id) { ids_.insert(id); }
    // One data row's id: looked up only until the first hit.
    void saw(std::string_view id) {
        ++rowsSeen_;
        if (!found_) found_ = ids_.contains(id);
    }
    std::size_t size() const { return ids_.size(); }
    bool found() const { return found_; }
    std::size_t rowsSeen() const { return rowsSeen_; }

private:
    std::unordered_set<std::string_view> ids_;  // views into the mapping file's table
    bool found_ = false;
    std::size_t rowsSeen_ = 0;
};

class MappingCheck {
public:
    // Reads the file and reports the problems of its own lines.
    MappingCheck(const std::string& path, Report& report, std::uint64_t& bytesRead);

    // The ids of the platform's column, when the heading names it.
    ColumnIds* idsOf(const core::Platform& platform);

    // After the tree's test results have been read: heading platforms that
    // match no experiment, experiments' platforms without a column, columns
    // whose ids the platform's test results never use.
    void reportAgainstTree(const std::map<core::Platform, std::set<core::Exp>>& treePlatforms, Report& report);

private:
    struct Column {
        std::string_view platform;
        std::size_t column;  // byte column of the heading cell
    };
    std::string path_;
    std::optional<core::Table> table_;
    std::vector<Column> columns_;
    std::map<std::string, ColumnIds, std::less<>> idsByPlatform_;
};

}  // namespace check
