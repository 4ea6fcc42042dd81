// The command line of concord: option tokens, then the tree's top directory
// and the selection limit, always the last two tokens.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/failure.hpp"
#include "core/refseq_mapping.hpp"

namespace concord {

// The option of mode 2; the token after it is the mapping file's path.
inline const std::string kComparePlatforms = "-compare_platforms_with_refseq_mapping";

enum class Mode { compareSites, comparePlatforms, compareNormMethods, compareSigMeasures };

struct CommandLine {
    Mode mode;
    bool ignoreMajorityFlagged;
    bool medianIntensityFilter;
    // Mode comparePlatforms only: the token after the first mode-2 option,
    // when there is one.
    std::optional<std::string> mappingPath;
    std::string dir;
    std::string selectionLimit;  // read only when first needed
};

// All tokens but the last two (none when there are fewer than three).
std::vector<std::string> optionTokens(const std::vector<std::string>& args);

// Throws core::Failure with the usage message when no mode name is given.
CommandLine parseCommandLine(const std::vector<std::string>& args);

// The selection limit: a decimal integer after optional white space and
// minus sign, nothing after the digits, within 0 .. 2^31-1.
std::int32_t readSelectionLimit(const std::string& text);

// What reaches the overlap computation. The limit is read at once but its
// failure is kept for its first use, so that a bad one fails only when the
// first pairing's overlaps are computed (on whichever thread computes them).
class Opts {
public:
    Opts(const std::string& selectionLimit, const core::MfrRefSeqsMap* mapping);
    std::int32_t maxSelLmt() const {
        if (!limit_) throw core::Failure(limitFailure_);
        return *limit_;
    }
    const core::MfrRefSeqsMap* maybeMfrRefSeqsMapping() const { return mapping_; }

private:
    std::optional<std::int32_t> limit_;
    std::string limitFailure_;  // why there is no limit
    const core::MfrRefSeqsMap* mapping_;
};

}  // namespace concord
