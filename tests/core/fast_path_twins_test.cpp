// The readers' fast paths against their simple twins on seeded random input:
// short integer cells, cells read in place, fields converted as a file is read, spot id sets kept
// as bits, and the mapping built from sorted entries.
#include <gtest/gtest.h>

#include <cstdio>
#include <limits>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "core/failure.hpp"
#include "core/number.hpp"
#include "core/refseq_mapping.hpp"
#include "core/test_filters.hpp"
#include "core/test_result.hpp"
#include "test_util.hpp"

namespace core {
namespace {

// The length is drawn from 0 to maxLength inclusive, so empty strings occur; each character is
// then drawn uniformly from alphabet, which must not be empty.
std::string randomText(std::mt19937& rng, std::string_view alphabet, std::size_t maxLength) {
    std::string text(std::uniform_int_distribution<std::size_t>(0, maxLength)(rng), ' ');
    for (char& c : text) c = alphabet[std::uniform_int_distribution<std::size_t>(0, alphabet.size() - 1)(rng)];
    return text;
}

// The general integer path: the grammar, then the whole magnitude in range.
std::optional<std::int32_t> generalInt(std::string_view cell) {
    const auto number = detail::scanNumber(cell, false);
    if (!number) return std::nullopt;
    const auto magnitude = detail::wholeMagnitude(*number);
    constexpr auto max = static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max());
    // The limit is one larger for negatives, so with max = 2147483647 a magnitude of 2147483648
    // passes only when negative.
    if (!magnitude || *magnitude > max + (number->negative ? 1 : 0)) return std::nullopt;
    // The magnitude is at most 2^31 here, so it fits int64, and its negation, -2147483648 at most,
    // converts to int32 exactly.
    const auto value = static_cast<std::int64_t>(*magnitude);
    return static_cast<std::int32_t>(number->negative ? -value : value);
}

TEST(FastPathTwins, IntegerCellsAsTheGeneralPath) {
    std::mt19937 rng(0x5eed);
    for (int i = 0; i < 200000; ++i) {
        // Odd iterations use only digits, which gives many valid cells and some that overflow;
        // even ones mix in minus, x, space, point and e to reach the rejection paths.
        const std::string cell = randomText(rng, i % 2 ? "0123456789" : "0123456789-x .e", 12);
        ASSERT_EQ(toNum<std::int32_t>(cell), generalInt(cell)) << '"' << cell << '"';
    }
    // The int32 edges and a leading-zero cell, which random draws of 12 characters may rarely hit.
    for (const char* cell : {"2147483647", "2147483648", "999999999", "0000000001", "-2147483648"}) {
        EXPECT_EQ(toNum<std::int32_t>(cell), generalInt(cell)) << cell;
    }
}

// The hexadecimal float text differs whenever two finite doubles differ, including the sign of
// zero, so comparing texts compares exact values.
std::string text(double v) {
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%a", v);  // every bit
    return buffer;
}
// An int32 overload, so answers can pass integer fields to the same text call.
std::string text(std::int32_t v) { return std::to_string(v); }

// Cells read where they stand in a file's bytes, against toNum on the cell alone.
TEST(FastPathTwins, CellsReadInPlaceAsToNum) {
    std::mt19937 rng(0x5eed);
    for (int i = 0; i < 300000; ++i) {
        // Two draws in three use only digits, point and minus; the rest add e, E, plus, space and
        // x. Every fifth draw may reach 26 characters instead of 12.
        const std::string cell = randomText(rng, i % 3 ? "0123456789.-" : "0123456789.-eE +x", i % 5 ? 12 : 26);
        const std::string bytes = cell + (i % 2 ? '\t' : '\n');
        // The view covers only the cell, while the buffer holds a tab or newline just past it, as
        // the cell would sit in a file.
        const std::string_view inPlace(bytes.data(), cell.size());
        double real = -1.0;
        // Only cells the in-place reader accepts are compared; for each of them toNum must accept
        // the cell too and give an identical value.
        if (detail::separatedReal(inPlace, real)) {
            const std::optional<double> general = toNum<double>(cell);
            ASSERT_TRUE(general) << '"' << cell << '"';
            ASSERT_EQ(text(real), text(*general)) << '"' << cell << '"';
        }
        std::int32_t integer = -1;
        if (detail::separatedInt(inPlace, integer)) {
            ASSERT_EQ(std::optional(integer), toNum<std::int32_t>(cell)) << cell;
        }
    }
}


// Everything a record answers, failures included, as text.
std::string answers(const TestResult& t) {
    std::string out;
    // field runs one getter and appends its text, none for an empty optional or the failure
    // message if it throws, then a bar, so two records match only if every answer and every
    // failure matches.
    const auto field = [&](auto get) {
        try {
            const auto value = get();
            out += value ? text(*value) : "none";
        } catch (const Failure& f) {
            out += std::string("fails: ") + f.what();
        }
        out += '|';
    };
    field([&] { return t.pVal(); });
    field([&] { return t.tVal(); });
    field([&] { return t.meanAllInts(); });
    field([&] { return t.meanGrp1(); });
    field([&] { return t.meanGrp2(); });
    field([&] { return t.badFlagsGrp1(); });
    field([&] { return t.badFlagsGrp2(); });
    // The counts are wrapped in optional so they pass through the same helper.
    field([&] { return std::optional(t.countGrp1()); });
    field([&] { return std::optional(t.countGrp2()); });
    // spotId is not an optional, so it is printed through decimal() outside the helper.
    try {
        out += t.spotId().decimal();
    } catch (const Failure& f) {
        out += std::string("fails: ") + f.what();
    }
    return out;
}

TEST(FastPathTwins, FieldsConvertedOnReadAnswerAsOnFirstUse) {
    std::mt19937 rng(0x5eed);
    // Well-formed, malformed, out-of-range and special cells, drawn at random for every field of
    // every row.
    const std::vector<std::string> cells = {"0",
                                            "7",
                                            "12",
                                            "NA",
                                            "",
                                            "0.5",
                                            "1e-3",
                                            "-2",
                                            " 4",
                                            "4 ",
                                            "(3)",
                                            "0x1F",
                                            "0o7",
                                            "NaN",
                                            "1.2.3",
                                            "123456789012345678",
                                            "1234567890123456789",
                                            "99999999999999999999",
                                            "-0"};
    std::string content = "header\n";
    // Rows have 19 cells, except rows 5, 102, 199 and so on, where r % 97 == 5 gives 18.
    for (int r = 0; r < 3000; ++r) {
        const int width = r % 97 == 5 ? 18 : 19;  // now and then a row of the wrong width
        for (int c = 0; c < width; ++c) {
            if (c != 0) content += '\t';
            content += cells[std::uniform_int_distribution<std::size_t>(0, cells.size() - 1)(rng)];
        }
        content += '\n';
    }
    testutil::ScratchDir dir;
    const std::string path = dir.write("f", content);
    // With every prefetch flag set, the early read converts all fields while the file is read,
    // while the lazy read converts them when first asked.
    const unsigned all =
        kPrefetchPVal | kPrefetchMeanAllInts | kPrefetchMeans | kPrefetchBadFlags | kPrefetchCounts | kPrefetchSpotId;
    const ReadResults lazy = readTestResults(Platform("P"), path);
    const ReadResults early = readTestResults(Platform("P"), path, all);
    // Both reads must give the same number of records, and each pair of records must answer
    // identically text for text, failures included.
    ASSERT_EQ(lazy.tests.size(), early.tests.size());
    for (std::size_t i = 0; i < lazy.tests.size(); ++i) {
        ASSERT_EQ(answers(*early.tests[i]), answers(*lazy.tests[i])) << "record " << i;
    }
}

TEST(FastPathTwins, SpotIdSetsAnswerAsASearch) {
    std::mt19937 rng(0x5eed);
    for (int round = 0; round < 200; ++round) {
        // Dense small ids, sparse ones, a negative one, or one beyond 64 bits.
        const std::int64_t range = round % 3 == 0 ? 100 : round % 3 == 1 ? 1000000 : 5000;
        std::vector<SpotId> ids;
        std::set<std::int64_t> oracle;
        // Between 0 and 300 ids are drawn, duplicates allowed; the std::set keeps each value once,
        // so set.size() must count only distinct ids.
        for (int i = std::uniform_int_distribution<int>(0, 300)(rng); i > 0; --i) {
            const std::int64_t v = std::uniform_int_distribution<std::int64_t>(0, range)(rng);
            ids.emplace_back(v);
            oracle.insert(v);
        }
        // On rounds 3, 10, 17 and so on, -1 goes into both the ids and the oracle.
        if (round % 7 == 3) ids.emplace_back(-1), oracle.insert(-1);
        const bool huge = round % 11 == 4;
        // On rounds 4, 15, 26 and so on, the id parsed from 1e30 goes into ids only, since the
        // int64 oracle cannot hold it; hence the +1 in the size check.
        if (huge) ids.push_back(*SpotId::parse("1e30"));
        const SpotIdSet set(ids);
        ASSERT_EQ(set.size(), oracle.size() + (huge ? 1 : 0));
        // Probes every integer from -3 through 200, then every 997th value up to range + 70,
        // covering values below, inside and just beyond the drawn range.
        for (std::int64_t v = -3; v <= range + 70; v += v < 200 ? 1 : 997) {
            ASSERT_EQ(set.contains(SpotId(v)), oracle.count(v) == 1) << v << " round " << round;
        }
        EXPECT_EQ(set.contains(*SpotId::parse("1e30")), huge);
        // The largest int64 is never drawn, so it must be absent in every round.
        EXPECT_FALSE(set.contains(SpotId(std::numeric_limits<std::int64_t>::max())));
    }
}

TEST(FastPathTwins, MappingAsTheEntryByEntryFold) {
    std::mt19937 rng(0x5eed);
    for (int round = 0; round < 50; ++round) {
        // Platforms and ids that share long prefixes, are shorter than eight
        // characters or repeat; rows of any width; empty cells.
        const std::vector<std::string> platforms = {"P", "P1", "P1_longname", "P1_longnamf", "Q", "P1"};
        // The header is RefSeq followed by 0 to 5 platform columns, rotated by round; P1 appears
        // twice in the list, so a header may name a platform twice.
        std::string content = "RefSeq";
        const int columns = std::uniform_int_distribution<int>(0, 5)(rng);
        for (int c = 0; c < columns; ++c)
            content += "\t" + platforms[static_cast<std::size_t>(c + round) % platforms.size()];
        content += '\n';
        for (int r = 0; r < 300; ++r) {
            // Each row starts with up to 3 characters from R and r, possibly none. Then come 0 to
            // 7 cells: kind 0 stays empty, kind 1 takes the long shared prefix, and kinds 2 and 3
            // take up to 9 random characters.
            content += randomText(rng, "Rr", 3);
            for (int c = std::uniform_int_distribution<int>(0, 7)(rng); c > 0; --c) {
                content += '\t';
                const int kind = std::uniform_int_distribution<int>(0, 3)(rng);
                if (kind == 1) content += "id_with_a_long_prefix_" + randomText(rng, "ab", 2);
                if (kind >= 2) content += randomText(rng, "abc", 9);
            }
            content += '\n';
        }
        testutil::ScratchDir dir;
        const std::string path = dir.write("m", content);
        using Simple = std::map<std::pair<std::string, std::string>, std::vector<std::string>>;
        // The reference fold inserts each refSeq at the front of its key's list, reversing visit
        // order, so readMfrRefSeqsMapping must list each key's RefSeqs in reverse of the fold's
        // order.
        const Simple simple = foldMappingFileEntries(
            [](const MappingEntry& e, Simple acc) {
                auto& refSeqs = acc[{std::string(e.platform), std::string(e.mfrGeneId)}];
                refSeqs.insert(refSeqs.begin(), std::string(e.refSeq));
                return acc;
            },
            Simple{}, path);
        // The typed map is turned back into plain strings so that it compares directly with the
        // reference.
        Simple read;
        for (const auto& [key, refSeqs] : readMfrRefSeqsMapping(path)) {
            auto& texts = read[{key.first.text(), key.second.text()}];
            for (const RefSeq& r : refSeqs) texts.push_back(r.text());
        }
        ASSERT_EQ(read, simple) << content;
    }
}

}  // namespace
}  // namespace core
