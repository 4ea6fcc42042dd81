#include "tabulate/short_real.hpp"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <random>
#include <string>

#include "tests/core/format_cases.hpp"

namespace tabulate {
namespace {

std::string tabulateText(double value) {
    char text[core::kMaxRealChars];
    return std::string(text, formatReal(value, text));
}

bool takesShortDigits(double value) {
    core::detail::Digits digits;
    return shortDigits(std::fabs(value), digits);
}

// The first tier must give formatReal's text wherever it answers, and must
// answer for the values test result files hold; around its limits (15
// digits, 1e-8, 1e15, powers of ten) it may decline but never differ.
TEST(ShortReal, SameTextAsFormatReal) {
    struct Case {
        const char* text;
        bool shortTier;
    };
    const Case cases[] = {
        {"7.1234", true},
        {"0.000123456", true},
        {"1.23456e-05", true},
        {"-3.5", true},
        {"1e-8", true},
        {"9.99999999999999e14", true},
        {"123456789012345", true},
        {"0.1", true},
        {"1e7", true},
        {"9999999.5", true},
        {"1234567.0", true},
        {"0.30000000000000004", false},  // 17 digits
        {"1234567890123456", false},     // beyond 1e15
        {"1e15", false},
        {"9.9e-9", false},
        {"5e22", false},  // a midpoint between two doubles: its digits are not "5"
        {"0", false},
        {"-0", false},
        {"NaN", false},
        {"Infinity", false},
        {"-Infinity", false},
        {"4.9e-324", false},
    };
    for (const Case& c : cases) {
        const double value = std::strtod(c.text, nullptr);
        SCOPED_TRACE(c.text);
        EXPECT_EQ(tabulateText(value), core::formatReal(value));
        if (std::isfinite(value) && value != 0) {
            EXPECT_EQ(takesShortDigits(value), c.shortTier);
        }
    }
}

// Seeded: a million doubles of formatReal's own test families (interval ends,
// ties, random bits, ...), and decimals of 1 to 17 digits where the tier
// works, each value and its two neighbours.
TEST(ShortReal, DrawnValuesMatchFormatReal) {
    int failures = 0;
    long shortTier = 0;
    const auto check = [&](double value) {
        if (takesShortDigits(value)) ++shortTier;
        const std::string mine = tabulateText(value);
        const std::string defined = core::formatReal(value);
        if (mine != defined && ++failures <= 20) {
            ADD_FAILURE() << format_cases::hexBits(value) << ": " << mine << ", formatReal " << defined;
        }
    };
    format_cases::forEachDrawn(0x5eed, [&](double value, format_cases::Family) { check(value); });
    std::mt19937_64 rng(0x7ab);
    for (int i = 0; i < 300000; ++i) {
        std::string text = std::to_string(1 + rng() % 9);
        for (auto n = rng() % 17; n > 0; --n) text += static_cast<char>('0' + rng() % 10);
        text += "e" + std::to_string(static_cast<int>(rng() % 40) - 25);
        const double value = std::strtod(text.c_str(), nullptr);
        check(value);
        check(std::nextafter(value, 0.0));
        check(-std::nextafter(value, INFINITY));
    }
    EXPECT_EQ(failures, 0);
    EXPECT_GT(shortTier, 100000);
}

}  // namespace
}  // namespace tabulate
