// toNum: the cell grammar for both kinds, exact rounding of reals (ties,
// long digit strings, range limits) and the range of the integer kind.
#include "core/number.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace core {
namespace {

using namespace std::string_view_literals;

constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr std::int32_t int32Min = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t int32Max = std::numeric_limits<std::int32_t>::max();

// Prints the hex form beside 17 significant digits, enough to tell any two doubles apart in a
// failure message.
std::string show(std::optional<double> value) {
    if (!value) {
        return "no value";
    }
    char text[64];
    std::snprintf(text, sizeof text, "%a (%.17g)", *value, *value);
    return text;
}

// Bit for bit, so that -0.0 differs from 0.0; any NaN matches any NaN.
bool sameReal(std::optional<double> a, std::optional<double> b) {
    // Two absent values match; one absent and one present do not.
    if (!a || !b) {
        return !a && !b;
    }
    if (std::isnan(*a) || std::isnan(*b)) {
        return std::isnan(*a) && std::isnan(*b);
    }
    return std::bit_cast<std::uint64_t>(*a) == std::bit_cast<std::uint64_t>(*b);
}

// Concatenation for building long cells (operator+ on a literal and a
// temporary trips a false -Wrestrict in g++ 12 at -O3).
std::string cat(std::initializer_list<std::string_view> parts) {
    std::string text;
    for (const std::string_view part : parts) {
        text += part;
    }
    return text;
}

void expectReal(std::string_view cell, std::optional<double> expected) {
    const auto actual = toNum<double>(cell);
    // Messages cut cells to 80 characters plus an ellipsis and show the full length, so the
    // million-character cases stay readable.
    const std::string shown = cell.size() > 80 ? std::string(cell.substr(0, 80)) + "..." : std::string(cell);
    EXPECT_TRUE(sameReal(actual, expected)) << "cell \"" << shown << "\" (" << cell.size() << " chars): expected "
                                            << show(expected) << ", got " << show(actual);
}

// A cell with its expected double and int32 readings; an empty optional means toNum must reject
// the cell for that kind.
struct Case {
    std::string_view cell;
    std::optional<double> real;
    std::optional<std::int32_t> integer;
};

void expectCases(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        expectReal(c.cell, c.real);
        // Integers compare with plain equality, since int32 has no signed zero or NaN.
        EXPECT_EQ(toNum<std::int32_t>(c.cell), c.integer) << "cell \"" << c.cell << "\"";
    }
}

TEST(ToNum, CellsOfRealData) {
    // A decimal point makes a cell real-only: 0.05 and -0.0 give no integer, while -0 gives
    // integer 0 and double -0.0. A leading space is accepted, but a trailing space or carriage
    // return rejects the cell.
    expectCases({
        {"0.05", 0x1.999999999999ap-5, std::nullopt},
        {"1.2e-05", 0x1.92a737110e454p-17, std::nullopt},
        {"1.234e-05", 0x1.9e0fcaf9380fcp-17, std::nullopt},
        {"7.891234", 0x1.f909fa54c5543p+2, std::nullopt},
        {"-3", -3.0, -3},
        {" 7", 7.0, 7},
        {"7 ", std::nullopt, std::nullopt},
        {"(2.5)", 2.5, std::nullopt},
        {"NaN", nan, std::nullopt},
        {"-Infinity", -inf, std::nullopt},
        {"NA", std::nullopt, std::nullopt},
        {"", std::nullopt, std::nullopt},
        {"1.5\r", std::nullopt, std::nullopt},
        {"0x10", 16.0, 16},
        {"007", 7.0, 7},
        {"-0", -0.0, 0},
        {"-0.0", -0.0, std::nullopt},
        {"0", 0.0, 0},
    });
}

TEST(ToNum, WhiteSpaceOnlyBeforeTokens) {
    // White space is skipped before each token, byte 0xA0 included, but never after the last one;
    // byte 0xA1, NUL, and space inside a number, around a point or after e all reject the cell.
    expectCases({
        {"\t\n\v\f\r 7", 7.0, 7},
        {"\xA0"
         "7",
         7.0, 7},
        {"- 5", -5.0, -5},
        {"( 5 )", 5.0, 5},
        {" ( - ( 5 ) )", -5.0, -5},
        {"( 5 ) ", std::nullopt, std::nullopt},
        {"7\xA0", std::nullopt, std::nullopt},
        {"7\t", std::nullopt, std::nullopt},
        {" ", std::nullopt, std::nullopt},
        {"\xA1"
         "7",
         std::nullopt, std::nullopt},
        {"\x00"
         "7"sv,
         std::nullopt, std::nullopt},
        {"7\x00"sv, std::nullopt, std::nullopt},
        {"1 2", std::nullopt, std::nullopt},
        {"1. 5", std::nullopt, std::nullopt},
        {"1 .5", std::nullopt, std::nullopt},
        {"1e 5", std::nullopt, std::nullopt},
        {"0 x10", std::nullopt, std::nullopt},
    });
}

TEST(ToNum, SignsAndParenthesesNest) {
    // Each minus flips the sign and every parenthesis must be closed; plus is never accepted, and
    // nothing may follow the final closing parenthesis.
    expectCases({
        {"(5)", 5.0, 5},
        {"((5))", 5.0, 5},
        {"-5", -5.0, -5},
        {"(-5)", -5.0, -5},
        {"-(5)", -5.0, -5},
        {"--5", 5.0, 5},
        {"---5", -5.0, -5},
        {"-(-(5))", 5.0, 5},
        {"(NaN)", nan, std::nullopt},
        {"--Infinity", inf, std::nullopt},
        {"+5", std::nullopt, std::nullopt},
        {"-+5", std::nullopt, std::nullopt},
        {"(+5)", std::nullopt, std::nullopt},
        {"(5", std::nullopt, std::nullopt},
        {"5)", std::nullopt, std::nullopt},
        {"((5)", std::nullopt, std::nullopt},
        {"()", std::nullopt, std::nullopt},
        {"-", std::nullopt, std::nullopt},
        {"(", std::nullopt, std::nullopt},
        {"5-", std::nullopt, std::nullopt},
        {"(5)(5)", std::nullopt, std::nullopt},
    });
}

TEST(ToNum, DecimalForms) {
    // As an integer, a cell may carry an exponent but neither a point nor a negative exponent:
    // 12e2 gives 1200, but 12.0 and 120e-1 give none although both are whole. Digits are required
    // on both sides of a point and after e or its sign.
    expectCases({
        {"12e2", 1200.0, 1200},
        {"12E2", 1200.0, 1200},
        {"12e+2", 1200.0, 1200},
        {"12e002", 1200.0, 1200},
        {"12.0", 12.0, std::nullopt},
        {"12e-1", 0x1.3333333333333p+0, std::nullopt},
        {"120e-1", 12.0, std::nullopt},
        {"0e-5", 0.0, std::nullopt},
        // A minus zero exponent is not a negative one.
        {"12e-0", 12.0, 12},
        {"12e-000", 12.0, 12},
        {"214748364.7", 0x1.9999999666666p+27, std::nullopt},
        {".5", std::nullopt, std::nullopt},
        {"5.", std::nullopt, std::nullopt},
        {"1.e5", std::nullopt, std::nullopt},
        {"1,5", std::nullopt, std::nullopt},
        {"1e", std::nullopt, std::nullopt},
        {"1e+", std::nullopt, std::nullopt},
        {"1e-", std::nullopt, std::nullopt},
        {"1.5e", std::nullopt, std::nullopt},
        {"1e5.5", std::nullopt, std::nullopt},
        {"1.2.3", std::nullopt, std::nullopt},
        {"e5", std::nullopt, std::nullopt},
        {"1d5", std::nullopt, std::nullopt},
        {"\xEF\xBC\x91", std::nullopt, std::nullopt},  // a full-width digit 1 is not a digit
    });
}

TEST(ToNum, HexadecimalAndOctalForms) {
    // The prefixes take either case and whole digits only. In hex, e is a digit, so 0x10e2 is 4096
    // + 224 + 2 = 4322, not an exponent.
    expectCases({
        {"0X1f", 31.0, 31},
        {"0x1F", 31.0, 31},
        {"0x10e2", 4322.0, 4322},
        {"-0x10", -16.0, -16},
        {"0o17", 15.0, 15},
        {"0O17", 15.0, 15},
        {"0x0", 0.0, 0},
        {"-0x0", -0.0, 0},
        {"0x", std::nullopt, std::nullopt},
        {"0o", std::nullopt, std::nullopt},
        {"0xg", std::nullopt, std::nullopt},
        {"0o8", std::nullopt, std::nullopt},
        {"0o17.5", std::nullopt, std::nullopt},
        {"0x1.8", std::nullopt, std::nullopt},
        {"0x1p3", std::nullopt, std::nullopt},
        {"00x10", std::nullopt, std::nullopt},
        {"1x10", std::nullopt, std::nullopt},
        {"0b101", std::nullopt, std::nullopt},
        {"x10", std::nullopt, std::nullopt},
    });
}

TEST(ToNum, WordsAreRealOnlyAndExact) {
    // Only the exact spellings NaN and Infinity are words, and only for the real kind; any other
    // case or a trailing character rejects the cell.
    expectCases({
        {"Infinity", inf, std::nullopt},
        {"-NaN", nan, std::nullopt},
        {"nan", std::nullopt, std::nullopt},
        {"NAN", std::nullopt, std::nullopt},
        {"inf", std::nullopt, std::nullopt},
        {"Inf", std::nullopt, std::nullopt},
        {"infinity", std::nullopt, std::nullopt},
        {"NaNx", std::nullopt, std::nullopt},
        {"Infinityy", std::nullopt, std::nullopt},
        {"NaN5", std::nullopt, std::nullopt},
    });
}

TEST(ToNum, IntegerKindStopsAt32Bits) {
    // -2147483648 fits only under a net minus sign; two minuses or a negated parenthesis make it
    // 2^31, out of range. Exponents count as well: 21474836e2 = 2147483600 fits, 21474837e2 does
    // not. A zero mantissa stays 0 under any exponent, so 0e999999999 is an integer.
    expectCases({
        {"2147483647", 2147483647.0, int32Max},
        {"2147483648", 0x1p+31, std::nullopt},
        {"-2147483648", -0x1p+31, int32Min},
        {"-2147483649", -2147483649.0, std::nullopt},
        {"(-2147483648)", -0x1p+31, int32Min},
        {"--2147483648", 0x1p+31, std::nullopt},
        {"-(-2147483648)", 0x1p+31, std::nullopt},
        {"0x7fffffff", 2147483647.0, int32Max},
        {"0x80000000", 0x1p+31, std::nullopt},
        {"-0x80000000", -0x1p+31, int32Min},
        {"0o17777777777", 2147483647.0, int32Max},
        {"0o20000000000", 0x1p+31, std::nullopt},
        {"21474836e2", 2147483600.0, 2147483600},
        {"21474837e2", 2147483700.0, std::nullopt},
        {"2e9", 2e9, 2000000000},
        {"3e9", 3e9, std::nullopt},
        {"4294967296", 0x1p+32, std::nullopt},
        {"18446744073709551616", 0x1p+64, std::nullopt},
        {"0x100000000", 0x1p+32, std::nullopt},
        {"0x10000000000000000", 0x1p+64, std::nullopt},
        {"0x00000000000000000000000001", 1.0, 1},
        {"0e999999999", 0.0, 0},
        {"-0e99999999999999999999999999", -0.0, 0},
        {"1e999999999", inf, std::nullopt},
        {"-1e999999999", -inf, std::nullopt},
        {"1e99999999999999999999999999", inf, std::nullopt},
        {"1e-999999999", 0.0, std::nullopt},
        {"-1e-99999999999999999999999999", -0.0, std::nullopt},
    });
}

// Cells far longer than any real one must still read right, in linear time.
TEST(ToNum, LongCells) {
    const std::string zeros(1'000'000, '0');
    // The zeros must all be counted: 0. followed by a million zeros, then 1e1000000, is
    // 10^-1000001 x 10^1000000 = 0.1. There are 200001 minuses, an odd count, so the result is -5.
    // One missing closing parenthesis rejects the cell.
    const std::vector<std::pair<std::string, Case>> cases = {
        {cat({zeros, "5"}), {{}, 5.0, 5}},
        {cat({"-", zeros, "5"}), {{}, -5.0, -5}},
        {cat({"0x", zeros, "1"}), {{}, 1.0, 1}},
        {cat({"0o", zeros, "7"}), {{}, 7.0, 7}},
        {cat({"1", zeros}), {{}, inf, std::nullopt}},
        {cat({"0.", zeros, "1e1000000"}), {{}, 0x1.999999999999ap-4, std::nullopt}},
        {cat({"1", zeros, "e-1000000"}), {{}, 1.0, std::nullopt}},
        {cat({"1", zeros, "e-999999"}), {{}, 10.0, std::nullopt}},
        {cat({"0.", std::string(500, '0'), "1e400"}), {{}, 0x1.665bf1d3e6a8dp-336, std::nullopt}},
        {cat({"1", std::string(500, '0'), "e-400"}), {{}, 0x1.249ad2594c37dp+332, std::nullopt}},
        {cat({std::string(200'000, '('), "5", std::string(200'000, ')')}), {{}, 5.0, 5}},
        {cat({std::string(200'001, '-'), "5"}), {{}, -5.0, -5}},
        {cat({std::string(200'000, ' '), "5"}), {{}, 5.0, 5}},
        {cat({std::string(200'000, '('), "5", std::string(199'999, ')')}), {{}, std::nullopt, std::nullopt}},
    };
    for (const auto& [cell, c] : cases) {
        expectReal(cell, c.real);
        EXPECT_EQ(toNum<std::int32_t>(cell), c.integer) << "cell of " << cell.size() << " chars";
    }
}

// The decimal digits of an integer times a small factor.
std::string times(std::string decimal, std::uint64_t factor) {
    // Multiplies from the last digit, keeping each product's last digit and carrying the rest.
    // With "25" times 3, 5 x 3 = 15 leaves 5 and carries 1, then 2 x 3 + 1 = 7, giving "75". The
    // factor must keep digit x factor + carry within 64 bits.
    std::uint64_t carry = 0;
    for (auto digit = decimal.rbegin(); digit != decimal.rend(); ++digit) {
        const std::uint64_t product = static_cast<std::uint64_t>(*digit - '0') * factor + carry;
        *digit = static_cast<char>('0' + product % 10);
        carry = product / 10;
    }
    // Leftover carry becomes new leading digits: "5" times 4 gives 20, which leaves 0 with carry
    // 2, so the result is "20".
    for (; carry > 0; carry /= 10) {
        decimal.insert(decimal.begin(), static_cast<char>('0' + carry % 10));
    }
    return decimal;
}

// Repeated multiplication gives base^exponent exactly in decimal; power(2, 3) is "8".
std::string power(std::uint64_t base, int exponent) {
    std::string result = "1";
    for (int i = 0; i < exponent; ++i) {
        result = times(result, base);
    }
    return result;
}

// Exact rounding at the boundaries a double has: midpoints between
// neighbours (ties go to the even one), the smallest subnormal and the
// overflow threshold, written out in full and with digits past 800.
TEST(ToNum, RealsRoundHalfToEvenExactly) {
    // 5^1075 written with e-1075 is exactly 2^-1075, half the smallest subnormal, so it ties
    // between 0 and 2^-1074 and rounds to the even 0. Three times it ties between one and two
    // units of 2^-1074 and rounds to two.
    const std::string halfSmallest = power(5, 1075);  // 2^-1075 = 5^1075 x 10^-1075, 752 significant digits
    const std::string threeHalves = times(halfSmallest, 3);
    // 2^1024 - 2^970 lies halfway between the largest double, 2^1024 - 2^971, whose significand is
    // odd, and 2^1024. The tie therefore goes up and overflows to infinity, while the value one
    // less stays at the largest double.
    const std::string threshold = times(power(2, 970), (std::uint64_t{1} << 54) - 1);  // 2^1024 - 2^970
    std::string belowThreshold = threshold;
    --belowThreshold.back();
    const std::string onePlusHalfUlp = "1.00000000000000011102230246251565404236316680908203125";  // 1 + 2^-53
    const std::string far(1000, '0');
    // 9007199254740993 = 2^53 + 1 ties between 2^53 and 2^53 + 2 and goes to the even 2^53; 2^53 +
    // 3 goes up to 2^53 + 4. A 1 placed after a thousand zeros breaks the tie upward, so every
    // digit must be read.
    const std::vector<std::pair<std::string, double>> cases = {
        {"9007199254740993", 0x1p+53},
        {"9007199254740995", 0x1.0000000000002p+53},
        {cat({"9007199254740993.", far, "1"}), 0x1.0000000000001p+53},
        {"9007199254740992.9999999999999999999999", 0x1p+53},
        {onePlusHalfUlp, 1.0},
        {cat({onePlusHalfUlp, far, "1"}), 0x1.0000000000001p+0},
        {cat({"1.00000000000000011102230246251565404236316680908203124", std::string(900, '9')}), 1.0},
        {"2.2250738585072011e-308", 0x0.fffffffffffffp-1022},
        {"2.2250738585072012e-308", 0x1p-1022},
        {"4.9e-324", 0x0.0000000000001p-1022},
        {"2.4703282292062327e-324", 0.0},
        {"2.4703282292062328e-324", 0x0.0000000000001p-1022},
        {"-2.4703282292062327e-324", -0.0},
        {cat({halfSmallest, "e-1075"}), 0.0},
        {cat({halfSmallest, far, "e-2075"}), 0.0},
        {cat({halfSmallest, far, "1e-2076"}), 0x0.0000000000001p-1022},
        {cat({"0.", std::string(1075 - halfSmallest.size(), '0'), halfSmallest}), 0.0},
        {cat({threeHalves, "e-1075"}), 0x0.0000000000002p-1022},
        {cat({threeHalves, "1e-1076"}), 0x0.0000000000002p-1022},
        {"1.7976931348623157e308", 0x1.fffffffffffffp+1023},
        {"1.7976931348623158e308", 0x1.fffffffffffffp+1023},
        {"1.7976931348623159e308", inf},
        {threshold, inf},
        {cat({"-", threshold}), -inf},
        {belowThreshold, 0x1.fffffffffffffp+1023},
        {cat({belowThreshold, ".", std::string(900, '9')}), 0x1.fffffffffffffp+1023},
        {"1e308", 0x1.1ccf385ebc8ap+1023},
        {"1e309", inf},
        {"0.1e310", inf},
        {"1e-400", 0.0},
        {"0x20000000000001", 0x1p+53},
        {"0x20000000000003", 0x1.0000000000002p+53},
        {cat({"0x20000000000001", std::string(100, '0')}), 0x1p+453},
        {cat({"0x20000000000001", std::string(99, '0'), "1"}), 0x1.0000000000001p+453},
        {"0xfffffffffffff8", 0x1.fffffffffffffp+55},
        {"0xfffffffffffffc", 0x1p+56},
        {"0xffffffffffffffff", 0x1p+64},
        {cat({"0xfffffffffffff8", std::string(242, '0')}), 0x1.fffffffffffffp+1023},
        {cat({"0xfffffffffffffc", std::string(242, '0')}), inf},
        {cat({"0xfffffffffffffbff", std::string(240, 'f')}), 0x1.fffffffffffffp+1023},
        {cat({"0x1", std::string(256, '0')}), inf},
        {cat({"0x", std::string(255, 'f')}), 0x1p+1020},
        {cat({"0x", std::string(256, 'f')}), inf},
        {"0o400000000000000001", 0x1p+53},
        {"0o400000000000000003", 0x1.0000000000002p+53},
        {"0o1777777777777777777777", 0x1p+64},
        {cat({"0o1", std::string(341, '0')}), 0x1p+1023},
        {cat({"0o2", std::string(341, '0')}), inf},
    };
    // Each appended hex zero multiplies by 16. 0xfffffffffffff8 followed by 242 zeros is (2^56 -
    // 8) x 2^968 = 2^1024 - 2^971, the largest double, while 0xfffffffffffffc is a tie that rounds
    // up to 2^56 and so overflows when scaled the same way.
    for (const auto& [cell, expected] : cases) {
        expectReal(cell, expected);
    }
}

// The exact small-number path against std::from_chars (correctly rounded,
// and independent of it), over random decimals of both tiers.
TEST(ToNum, RandomDecimalsMatchCorrectRounding) {
    std::mt19937_64 random(0x5eed);
    const auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    const auto digits = [&](int count) {
        std::string text;
        for (int i = 0; i < count; ++i) {
            text += static_cast<char>('0' + pick(0, 9));
        }
        return text;
    };
    int slow = 0;
    constexpr int rounds = 200'000;
    for (int i = 0; i < rounds; ++i) {
        // One draw in four allows up to 30 integer digits, more than 64 bits hold; the rest allow
        // up to 12. The length is drawn up to that bound, so short cells are common.
        std::string cell = digits(pick(1, pick(0, 3) == 0 ? 30 : 12));
        if (pick(0, 1) == 1) {
            cell += '.';
            cell += digits(pick(1, 12));
        }
        if (pick(0, 1) == 1) {
            cell += 'e';
            // One exponent in four ranges from -340 to 320, reaching overflow and underflow; the
            // rest stay within 25 of zero.
            cell += std::to_string(pick(0, 3) == 0 ? pick(-340, 320) : pick(-25, 25));
        }
        double expected = 0.0;
        const auto [end, error] = std::from_chars(cell.data(), cell.data() + cell.size(), expected);
        // The generated grammar is all decimal digits, point and exponent, so from_chars must
        // consume the whole cell.
        ASSERT_EQ(end, cell.data() + cell.size()) << cell;
        // On result_out_of_range, from_chars gives no value to compare, so the expectation is set
        // from the exponent's sign: infinity without e-, zero with it.
        if (error == std::errc::result_out_of_range) {
            expected = cell.find("e-") == std::string::npos ? inf : 0.0;
        }
        expectReal(cell, expected);
        // realTakesSlowPath reports which tier toNum uses for the cell; the count shows how the
        // draws split between tiers.
        slow += detail::realTakesSlowPath(cell) ? 1 : 0;
    }
    // Both tiers must have been exercised for the comparison to mean anything.
    EXPECT_GT(slow, rounds / 10);
    EXPECT_LT(slow, rounds * 9 / 10);
}

// Hex and octal against std::from_chars's own hex reading.
TEST(ToNum, RandomHexAndOctalMatchCorrectRounding) {
    std::mt19937_64 random(0x5eed);
    const auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    constexpr std::string_view hexDigits = "0123456789abcdef";
    for (int i = 0; i < 40'000; ++i) {
        std::string bits;  // a random bit string, often with long runs so that ties occur
        const int length = pick(1, 300);
        while (static_cast<int>(bits.size()) < length) {
            // Appends runs of 1 to 60 equal bits, possibly past length, so long runs of ones after
            // the rounding point make ties and carries common.
            bits.append(static_cast<std::size_t>(pick(1, 60)), pick(0, 1) == 1 ? '1' : '0');
        }
        const bool octal = pick(0, 1) == 1;
        const auto spell = [&](std::size_t width, std::string_view alphabet) {
            // Leading zeros bring the bit count to a multiple of the digit width without changing
            // the value: 10 bits at width 4 get two zeros, making three hex digits.
            std::string padded = std::string((width - bits.size() % width) % width, '0') + bits;
            std::string text;
            for (std::size_t at = 0; at < padded.size(); at += width) {
                std::size_t digit = 0;
                for (std::size_t bit = at; bit < at + width; ++bit) {
                    digit = digit * 2 + (padded[bit] == '1' ? 1 : 0);
                }
                text += alphabet[digit];
            }
            return text;
        };
        const std::string hex = spell(4, hexDigits);
        double expected = 0.0;
        // chars_format::hex reads the digits without a 0x prefix; there is no octal form, so the
        // octal spelling is checked against this hex reading of the same bits.
        const auto [end, error] =
            std::from_chars(hex.data(), hex.data() + hex.size(), expected, std::chars_format::hex);
        ASSERT_EQ(end, hex.data() + hex.size());
        if (error == std::errc::result_out_of_range) {
            // The bits always spell an integer, so out of range can only mean overflow, hence
            // infinity.
            expected = inf;
        }
        expectReal(octal ? cat({"0o", spell(3, "01234567")}) : cat({"0x", hex}), expected);
    }
}

}  // namespace
}  // namespace core
