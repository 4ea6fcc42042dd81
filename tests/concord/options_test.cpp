/*
 * Checks two functions. parseCommandLine finds the mode, the mapping path and the filter flags
 * among the tokens, and takes the second-to-last token as dir. readSelectionLimit parses a
 * selection limit into an int32 or throws core::Failure.
 */
#include <gtest/gtest.h>

#include "concord/options.hpp"
#include "core/failure.hpp"

namespace concord {
namespace {

using Args = std::vector<std::string>;

TEST(ParseCommandLine, SearchesModesInFixedOrder) {
    // Modes are searched in a fixed order, not by position, so -compare_sites wins even after
    // another mode. The token after -compare_platforms_with_refseq_mapping is the mapping path
    // whatever it looks like, and it is kept even when another mode wins. That path is never taken
    // from the last two tokens. A flag used as the path still counts as a flag.
    const struct {
        Args args;
        Mode mode;
        std::optional<std::string> mapping;
        bool majority, median;
    } cases[] = {
        {{"-compare_normmethods", "-compare_sites", "d", "10"}, Mode::compareSites, std::nullopt, false, false},
        {{"-compare_platforms_with_refseq_mapping", "map", "-compare_sites", "d", "10"},
         Mode::compareSites,
         "map",
         false,
         false},
        {{"-compare_platforms_with_refseq_mapping", "-median_intensity_filter", "d", "10"},
         Mode::comparePlatforms,
         "-median_intensity_filter",
         false,
         true},
        {{"-compare_platforms_with_refseq_mapping", "d", "10"}, Mode::comparePlatforms, std::nullopt, false, false},
        {{"-x", "-compare_sigmeasures", "-ignore_spots_with_majority_flagged_sample", "d", "10"},
         Mode::compareSigMeasures,
         std::nullopt,
         true,
         false},
        {{"-compare_sites", "-compare_sites", "d", "-compare_normmethods"},
         Mode::compareSites,
         std::nullopt,
         false,
         false},
    };
    for (const auto& c : cases) {
        const CommandLine line = parseCommandLine(c.args);
        EXPECT_EQ(line.mode, c.mode);
        EXPECT_EQ(line.mappingPath, c.mapping);
        EXPECT_EQ(line.ignoreMajorityFlagged, c.majority);
        EXPECT_EQ(line.medianIntensityFilter, c.median);
        // dir is the second-to-last token even when the last one is a mode flag.
        EXPECT_EQ(line.dir, c.args[c.args.size() - 2]);
    }
}

TEST(ParseCommandLine, FailsWithUsageWithoutAMode) {
    // A mode flag must stand before the last two tokens. When it does not, or when no mode is
    // given, the message is the usage line.
    for (const Args& args : {Args{}, Args{"d", "10"}, Args{"-median_intensity_filter", "d", "10"},
                             Args{"-compare_sites", "10"}, Args{"d", "-compare_sites"}}) {
        try {
            parseCommandLine(args);
            ADD_FAILURE();
        } catch (const core::Failure& f) {
            EXPECT_STREQ(
                f.what(),
                "Usage: (-compare_sites | -compare_platforms_with_refseq_mapping mapfile) dir selection_limit");
        }
    }
}

TEST(ReadSelectionLimit, AcceptsOnlyAPlainWholeNumber) {
    // Leading spaces and tabs are allowed, and so is -0. Trailing text, a plus sign, negatives,
    // hex and values past the int32 maximum are refused.
    const struct {
        std::string text;
        std::optional<std::int32_t> value;
    } cases[] = {
        {"10", 10},
        {" 10", 10},
        {"\t7", 7},
        {"0", 0},
        {"-0", 0},
        {"2147483647", 2147483647},
        {"10 ", std::nullopt},
        {"10a", std::nullopt},
        {"", std::nullopt},
        {"-", std::nullopt},
        {"(5)", std::nullopt},
        {"- 5", std::nullopt},
        {"0x10", std::nullopt},
        {"+5", std::nullopt},
        {"-1", std::nullopt},
        {"2147483648", std::nullopt},
        {"99999999999999999999", std::nullopt},
    };
    for (const auto& c : cases) {
        if (c.value) {
            EXPECT_EQ(readSelectionLimit(c.text), *c.value) << c.text;
        } else {
            EXPECT_THROW(readSelectionLimit(c.text), core::Failure) << c.text;
        }
    }
}

}  // namespace
}  // namespace concord
