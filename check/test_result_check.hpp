// The rows of a test result file: 19 cells each after the header, and every
// cell that the tools read as a number readable as one.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "check/problems.hpp"

namespace check {

struct PlatformIds;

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
    // For a count: the column of its group's flag count. concord reads the
    // count only where the flag count is present (the majority filter);
    // tabulate reads it where the mapping file gives the row's gene id.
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

// Checks the file: its lines, its cells, spot ids repeated within it; a
// count cell that is not an integer is an error only where a tool reads it
// (a warning where no tool does, which the mapping file must show). Its
// manufacturer gene ids are looked up in the platform's column of the
// mapping file, when there is one, and the tally kept there.
void checkTestResults(const std::string& path, FileProblems& problems, std::uint64_t& bytesRead,
                      const PlatformIds& mapping);

}  // namespace check
