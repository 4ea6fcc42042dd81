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
// platform's column of the mapping file: every id is looked up, and those
// the column lacks also with their case ignored.
struct FileIds {
    std::string path;
    std::size_t rows = 0;      // data rows
    bool found = false;        // whether an id is in the column
    std::size_t caseOnly = 0;  // rows whose id is in it only when case is ignored
    std::size_t caseLine = 0;  // the first of those, its id and the column's
    std::string caseId;
    std::string caseMapped;
};

// The manufacturer gene ids of one platform's column(s), each with its
// reference sequences, and how the platform's test result files use them.
class ColumnIds {
public:
    static constexpr std::uint32_t kNone = static_cast<std::uint32_t>(-1);

    // `refSeq`: the reference sequence's key (the same for every line of it).
    void add(std::string_view id, std::uint32_t refSeq);
    // Room for `ids` ids, made before they are added.
    void reserve(std::size_t ids) { heads_.reserve(ids); }
    bool contains(std::string_view id) const { return heads_.contains(id); }

    // What a test result row's gene id is in the column: `head` names its
    // reference sequences (kNone: the column lacks it); where the column
    // lacks it, `folded` is the column's id that it is when case is ignored,
    // if any. `position` is the row's place in its file (from 0): the files
    // of a platform mostly list their spots in one order, so the id is
    // usually the one at the same place of the file before, and its answer
    // is taken from there after one comparison of texts. The case-folded
    // index is built at the first exact miss.
    struct Match {
        std::uint32_t head = kNone;
        std::string_view folded;
    };
    Match find(std::size_t position, std::string_view id);
    // Room for the places of a file of `rows` rows, made once for the file
    // rather than as find() meets each place.
    void expectRows(std::size_t rows);

    // Calls f(key) for each reference sequence of `head` (from find).
    template <class F>
    void forEachRefSeq(std::uint32_t head, F f) const {
        for (std::uint32_t n = head; n != kNone; n = nodes_[n].next) f(nodes_[n].refSeq);
    }

    void fileRead(FileIds file) { files_.push_back(std::move(file)); }

    std::size_t size() const { return heads_.size(); }
    const std::vector<FileIds>& files() const { return files_; }

private:
    Match lookUp(std::string_view id);

    struct Node {
        std::uint32_t refSeq;
        std::uint32_t next;  // the id's next reference sequence, or kNone
    };
    std::unordered_map<std::string_view, std::uint32_t> heads_;  // views into the mapping file's table
    std::vector<Node> nodes_;
    // The ids by a hash of their case-folded text, sorted: built at the first
    // exact miss, in one array (no text copied), and consulted only on one.
    std::vector<std::pair<std::uint64_t, std::string_view>> byFolded_;
    bool foldedBuilt_ = false;
    // Ids of up to 24 bytes are remembered by position, longer ones looked up
    // each time. Places beyond the spots of any expression array are looked
    // up each time: a file of millions of rows costs no memory here beyond 6 MiB.
    static constexpr std::size_t kMaxPositions = std::size_t{1} << 17;
    struct Remembered {
        Match match;
        std::uint32_t length = kNone;  // no id's length: nothing remembered
        char text[24];
    };
    std::vector<Remembered> byPosition_;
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
