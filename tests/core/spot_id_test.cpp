// SpotId: the spot id cell, numeric order across the 64-bit and the big
// representation, and the text form.
#include "core/spot_id.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace core {
namespace {

// The int64 limits, at which the cases below check exact parsing and the ordering against values
// just past them.
constexpr std::int64_t int64Min = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t int64Max = std::numeric_limits<std::int64_t>::max();

// Returns the parsed id, or records a test failure and returns SpotId(0) so that the calling test
// can go on.
SpotId parsed(std::string_view cell) {
    const auto id = SpotId::parse(cell);
    if (!id) {
        ADD_FAILURE() << "no spot id in \"" << cell << "\"";
        return SpotId(0);
    }
    return *id;
}

// Accepted forms: blank padding, parentheses around the number or after a sign, repeated minus
// signs, 0x and 0o prefixes, leading zeros, and exponents that are zero or positive, with both
// int64 limits reached exactly.
TEST(SpotIdParse, ReadsTheIntegerForms) {
    const struct {
        std::string_view cell;
        std::int64_t value;
    } cases[] = {
        {"17", 17},
        {" 17 ", 17},
        {"\t17\r", 17},  // a row of a file with CR LF line ends
        {"\xA0"
         "17\xA0",
         17},
        {"(-3)", -3},
        {"-(3)", -3},
        {" ( - 3 ) ", -3},
        {"--3", 3},
        {"-0", 0},
        {"0x10", 16},
        {"0X1f", 31},
        {"0o17", 15},
        {"007", 7},
        {"12e2", 1200},
        {"12e+2", 1200},
        {"12e-0", 12},
        {"0e999999999", 0},
        {"9223372036854775807", int64Max},
        {"-9223372036854775808", int64Min},
        {"-0x8000000000000000", int64Min},
        {"922337203685477580e1", 9223372036854775800},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(parsed(c.cell), SpotId(c.value)) << "cell \"" << c.cell << "\"";
    }
}

// Anything but a single integer fails, including integral values written with a fraction or a
// negative exponent (120e-1), a plus sign, unbalanced parentheses, bare prefixes and digits
// outside their base.
TEST(SpotIdParse, RejectsAllButOneInteger) {
    for (const std::string_view cell :
         {"",   " ",   "abc", "NA",  "12.0",     "12e-1", "120e-1", "1 2", "+5", "(5", "5)",
          "0x", "0o8", "1,5", "NaN", "Infinity", "-",     "()",     "5x",  "1e", ".5", "5."}) {
        EXPECT_FALSE(SpotId::parse(cell).has_value()) << "cell \"" << cell << "\"";
    }
}

// Groups of cells in ascending order; the cells of a group are one value.
// Every pair of cells, across the 64-bit and the big representation, must
// compare as their groups do.
TEST(SpotIdOrder, NumericAcrossRepresentations) {
    // Groups span values far past 64 bits and exponents past any machine integer; for example 10,
    // 1e1, 0xa and 0o12 form one group, as do -18446744073709551616 and -0x10000000000000000.
    const std::vector<std::vector<std::string_view>> ascending = {
        {"-1e1000000000000000000000000000"},
        {"-1e999999999999999999999999999"},
        {"-1e999999999", "-10e999999998", "-(1000e999999996)"},
        {"-1e31"},
        {"-1000000000000000000000000000001"},
        {"-1e30", "-0xc9f2c9cd04674edea40000000", "-0o1447626234640431647336510000000000", "-10e29"},
        {"-18446744073709551617"},
        {"-18446744073709551616", "-0x10000000000000000", "(-18446744073709551616e0)"},
        {"-9223372036854775809", "-0x8000000000000001"},
        {"-9223372036854775808", "-0x8000000000000000"},
        {"-9223372036854775807"},
        {"-10"},
        {"-9"},
        {"-1"},
        {"0", "-0", "0e999999999", "0x0", "-0o0", "000"},
        {"9"},
        {"10", "1e1", "0xa", "0o12"},
        {"1200", "12e2", "0x4B0", "0o2260", "(1200)", "--1200", " 1200 ", "12e+2", "120e1", "1200e0", "1200e-0"},
        {"9223372036854775807", "0x7fffffffffffffff"},
        {"9223372036854775808", "0x8000000000000000", "0o1000000000000000000000"},
        {"18446744073709551615", "0xffffffffffffffff"},
        {"18446744073709551616", "0x10000000000000000", "0o2000000000000000000000", "18446744073709551616e0"},
        {"1e30", "1000000000000000000000000000000", "0xC9F2C9CD04674EDEA40000000",
         "0o1447626234640431647336510000000000", "10e29", "0001e30"},
        {"1000000000000000000000000000001"},
        {"1100000000000000000000000000000", "11e29"},
        {"12e29"},
        {"1e31"},
        {"340282366920938463463374607431768211456", "0x100000000000000000000000000000000"},
        {"1e60", "0x9f4f2726179a224501d762422c946590d91000000000000000"},
        {"1000000000000000000000000000000000000000000000000000000000001",
         "0x9f4f2726179a224501d762422c946590d91000000000000001"},
        {"1e999999999", "10e999999998", "1000e999999996"},
        {"11e999999998"},
        {"2e999999999"},
        {"1e1000000000"},
        {"1e999999999999999999999999999"},
        {"1e1000000000000000000000000000"},
    };
    // Keeps the group index as the expected rank of each parsed cell.
    struct Entry {
        std::size_t group;
        std::string_view cell;
        SpotId id;
    };
    std::vector<Entry> entries;
    for (std::size_t group = 0; group < ascending.size(); ++group) {
        for (const std::string_view cell : ascending[group]) {
            entries.push_back({group, cell, parsed(cell)});
        }
    }
    // Every ordered pair, each entry with itself included, so that both argument orders and
    // equality within a group are checked.
    for (const Entry& a : entries) {
        for (const Entry& b : entries) {
            EXPECT_EQ(a.id <=> b.id, a.group <=> b.group) << a.cell << " vs " << b.cell;
            EXPECT_EQ(a.id == b.id, a.group == b.group) << a.cell << " vs " << b.cell;
        }
    }
}

// A value with a nine-digit exponent orders above every 64-bit value and above 1e30, its negation
// orders below int64Min, and a copy stays equal.
TEST(SpotIdOrder, HugeExponentCostsNothing) {
    const SpotId huge = parsed("1e999999999");
    const SpotId copy = huge;  // shares the digits, never expands them
    EXPECT_GT(copy, parsed("1e30"));
    EXPECT_GT(copy, SpotId(int64Max));
    EXPECT_LT(parsed("-1e999999999"), SpotId(int64Min));
    EXPECT_EQ(copy, huge);
}

// The text form is "SpotId " and the decimal, with negatives in parentheses; -0 prints as 0, and
// hex, octal and exponent forms expand to their full decimal digits.
TEST(SpotIdText, DecimalAndTextForm) {
    const struct {
        std::string_view cell;
        std::string_view text;
    } cases[] = {
        {"17", "SpotId 17"},
        {"-3", "SpotId (-3)"},
        {"-0", "SpotId 0"},
        {"-9223372036854775808", "SpotId (-9223372036854775808)"},
        {"9223372036854775808", "SpotId 9223372036854775808"},
        {"-0x10000000000000000", "SpotId (-18446744073709551616)"},
        {"12e30", "SpotId 12000000000000000000000000000000"},
        {"0o1447626234640431647336510000000001", "SpotId 1000000000000000000000000000001"},
        {"-0x9f4f2726179a224501d762422c946590d91000000000000001",
         "SpotId (-1000000000000000000000000000000000000000000000000000000000001)"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(textForm(parsed(c.cell)), c.text);
    }
    // decimal() itself has no parentheses, even at int64Min.
    EXPECT_EQ(SpotId(int64Min).decimal(), "-9223372036854775808");
    // Writing out 1e99999999999999999999 in full is refused with std::length_error.
    EXPECT_THROW(static_cast<void>(parsed("1e99999999999999999999").decimal()), std::length_error);
}

}  // namespace
}  // namespace core
