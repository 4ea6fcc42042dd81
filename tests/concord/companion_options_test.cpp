/*
 * Checks how a companion program picks its own options out of a command line it shares with
 * concord, given a table of the options it knows. A CompanionOptions is built from the tokens and
 * the table, and valueOf and has then answer from what it found. Its constructor throws
 * core::Failure with a message naming the offending token. wholeNumber turns option text into an
 * int64: text that is not plain digits gives no value, and digits that overflow throw.
 */
#include <gtest/gtest.h>

#include <limits>

#include "concord/companion_options.hpp"
#include "core/failure.hpp"

namespace concord {
namespace {

using Args = std::vector<std::string>;

// concord-map's options, as an example of a companion's.
const std::vector<CompanionOption> kKnown = {{"--step", "K", "a whole number above 0", "--step 10"},
                                             {"--max", "M", "a whole number above 0", "--max 1000"},
                                             {"-summary", "", "", ""}};

TEST(CompanionOptions, FindsItsOptionsAmongConcordsAndPassesOverSingleDashTokens) {
    // Each case gives the expected --step text, or null when it is absent, and whether -summary
    // was seen. In the second case -summary is given twice and is accepted, unlike a repeated
    // --step.
    const struct {
        Args args;
        const char* step;  // null: not given
        bool summary;
    } cases[] = {
        {{"--step", "5", "-compare_sites", "d", "10"}, "5", false},
        {{"-compare_sites", "-summary", "--max", "9", "-summary", "d", "10"}, nullptr, true},
        // concord's rule for the tokens it does not know: passed over.
        {{"-step", "5", "-compare_sites", "d", "10"}, nullptr, false},
        // The mapping file's path is a path, whatever it looks like.
        {{"-compare_platforms_with_refseq_mapping", "--map.tsv", "--step", "--5", "d", "10"}, "--5", false},
    };
    for (const auto& c : cases) {
        const CompanionOptions options(c.args, kKnown);
        const std::string* step = options.valueOf("--step");
        // A missing value and an expected null both become "(none)", so one comparison covers
        // both; the first token labels a failing case.
        EXPECT_EQ(step ? step->c_str() : "(none)", std::string(c.step ? c.step : "(none)")) << c.args[0];
        EXPECT_EQ(options.has("-summary"), c.summary) << c.args[0];
    }
}

TEST(CompanionOptions, RefusesWhatConcordWouldPassOverSilently) {
    const std::string list = " (the options are --step K, --max M, -summary and those of concord)";
    // Each case must throw exactly this message. The cases are: an option without its value, an
    // option standing in the last two places kept for dir and selection_limit, a repeated option,
    // and double-dash tokens that are not in the table. Unlike single-dash tokens, unknown
    // double-dash tokens are refused.
    const struct {
        Args args;
        std::string message;
    } cases[] = {
        {{"-compare_sites", "d", "3000", "--step"}, "--step needs a whole number above 0, as in --step 10"},
        {{"-compare_sites", "--max", "d", "3000"}, "--max needs a whole number above 0, as in --max 1000"},
        {{"-compare_sites", "d", "3000", "-summary"},
         "-summary stands where selection_limit belongs: options come before dir and selection_limit"},
        {{"-compare_sites", "d", "3000", "--step", "5"},
         "--step stands where dir belongs: options come before dir and selection_limit"},
        {{"--step", "2", "-compare_sites", "--step", "3", "d", "10"}, "--step is given twice: give it once"},
        {{"--step=5", "-compare_sites", "d", "10"}, "unknown option \"--step=5\"" + list},
        {{"-compare_sites", "--2L", "20", "d", "10"}, "unknown option \"--2L\"" + list},
        {{"-compare_sites", "d", "10", "--summary"}, "unknown option \"--summary\"" + list},
    };
    for (const auto& c : cases) {
        try {
            const CompanionOptions options(c.args, kKnown);
            // Reached only when construction did not throw.
            ADD_FAILURE() << c.message;
        } catch (const core::Failure& f) {
            EXPECT_EQ(f.what(), c.message);
        }
    }
}

TEST(CompanionOptions, WholeNumbersUpToTheLargestInt64) {
    // "0" gives 0, so the above-0 rule is not part of wholeNumber. Signs, spaces, exponents and
    // empty text give no value rather than throwing.
    const struct {
        const char* text;
        std::optional<std::int64_t> value;
    } cases[] = {
        {"10", 10},
        {"1000000000000", 1000000000000},
        {"9223372036854775807", std::numeric_limits<std::int64_t>::max()},
        {"0", 0},
        {"1e3", std::nullopt},
        {"", std::nullopt},
        {"-5", std::nullopt},
        {"+5", std::nullopt},
        {" 5", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(wholeNumber(c.text, "n"), c.value) << c.text;
    // One past the int64 maximum already overflows; the message starts with the label passed in.
    for (const char* text : {"9223372036854775808", "100000000000000000000000"}) {
        try {
            static_cast<void>(wholeNumber(text, "number after --max"));
            ADD_FAILURE() << text;
        } catch (const core::Failure& f) {
            EXPECT_STREQ(f.what(), "number after --max is too large (at most 9223372036854775807)");
        }
    }
}

}  // namespace
}  // namespace concord
