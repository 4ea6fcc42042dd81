// The rows of a test result file: 19 cells each after the header, and every
// cell that the tools read as a number readable as one.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "check/mapping_check.hpp"
#include "check/problems.hpp"
#include "core/catalogue.hpp"
#include "core/tsv.hpp"

namespace check {

// How the tools read a column that holds a number.
enum class NumberKind {
    spotId,        // integer of any size, white space around it allowed; required
    requiredInt,   // 32-bit integer; a tool that reads it fails without one
    optionalInt,   // 32-bit integer; anything else is an absent value
    optionalReal,  // double; anything else is an absent value
};

struct NumberColumn {
    const char* field;   // the TestResult field it fills
    std::size_t column;  // from 1
    NumberKind kind;
    bool read;  // whether either tool ever uses the field
    // For a count: the column of its group's flag count (see GroupCheck for
    // where the tools read a count).
    std::size_t flagsColumn;
};

inline constexpr std::size_t kResultColumns = 19;
inline constexpr std::size_t kMfrGeneIdColumn = 2;
inline constexpr std::size_t kSpotIdColumn = 9;
inline constexpr NumberColumn kNumberColumns[] = {
    {"spotId", 9, NumberKind::spotId, true, 0},
    {"pVal", 10, NumberKind::optionalReal, true, 0},
    {"tVal", 11, NumberKind::optionalReal, false, 0},
    {"meanAllInts", 13, NumberKind::optionalReal, true, 0},
    {"badFlagsGrp1", 14, NumberKind::optionalInt, true, 0},
    {"badFlagsGrp2", 15, NumberKind::optionalInt, true, 0},
    {"meanGrp1", 16, NumberKind::optionalReal, true, 0},
    {"meanGrp2", 17, NumberKind::optionalReal, true, 0},
    {"countGrp1", 18, NumberKind::requiredInt, true, 14},
    {"countGrp2", 19, NumberKind::requiredInt, true, 15},
};

// What the check of a cell finds: nothing wrong, or the problem's text.
// A cell that is not a number is wrong where the tools require one, and also
// where they take it as an absent value but it was meant as a number (it has
// a digit, or spells infinity otherwise than "Infinity"): "NA", "" and the
// like are the intended ways of writing an absent value.
std::string cellProblem(const NumberColumn& column, std::string_view cell);

// The test result files of one normalization directory: one group of
// tabulate (an experiment and a normalization), checked file by file.
//
// Each file's lines, cells and repeated spot ids are checked as it comes,
// and its manufacturer gene ids looked up in the platform's column of the
// mapping file, when there is one (the tally kept there by the caller). A
// count cell that is not an integer, and a CR-LF line end that spoils the
// last count, are errors only where a tool reads the count, and warnings
// elsewhere:
// - concord's majority filter reads group 1's count where group 1's flag
//   count is present, and group 2's where group 2's flag count is present
//   and group 1 has passed (its flag count absent, or at most half its
//   count): it does not look at group 2 of a row that group 1 has failed;
// - tabulate reads a count where its row wins a reference sequence for the
//   count's sample: the row's gene id has the reference sequence in the
//   mapping file, no row above it in the file has it (the row nearest the
//   top wins), no later comparison of the group (by sample pair) has the
//   sample and a row with the reference sequence (the later one wins), and
//   the sample is not compared with itself (then group 1 wins). Without the
//   mapping file, every gene id is taken as its own reference sequence,
//   which reads at least every count that a mapping file would.
// Whether a later comparison wins is known only once the group is read, so
// these problems are added to each file's problems by finish().
class GroupCheck {
public:
    explicit GroupCheck(const PlatformIds& mapping);
    ~GroupCheck();
    GroupCheck(const GroupCheck&) = delete;
    GroupCheck& operator=(const GroupCheck&) = delete;

    // Checks a file of the group, whose name gives `pair`; the files must
    // come in the order of their sample pairs (the catalogue's).
    void check(const std::string& path, const core::SamplePair& pair, std::uint64_t& bytesRead);

    // The same in two steps, for files read ahead on other threads: the
    // file read (readTextFile, on any thread), then checked in order.
    struct Read {
        FileProblems problems;
        std::optional<core::Table> table;
        std::uint64_t bytes = 0;
    };
    static Read read(const std::string& path);
    void check(const std::string& path, const core::SamplePair& pair, Read read, std::uint64_t& bytesRead);

    struct Checked {
        FileProblems problems;
        std::optional<FileIds> ids;  // when the mapping file has the platform's column
    };
    // After the group's last file: each file's problems and ids, in the
    // order checked.
    std::vector<Checked> finish();

private:
    struct CountUse;
    struct File;
    void overwrite(File& later, const core::Table& table);

    const PlatformIds mapping_;
    std::vector<File> files_;
    std::unordered_map<std::string, std::uint32_t> geneIdKeys_;  // without a mapping file
};

// One file alone, as a group of one file.
GroupCheck::Checked checkTestResults(const std::string& path, const core::SamplePair& pair, std::uint64_t& bytesRead,
                                     const PlatformIds& mapping);

}  // namespace check
