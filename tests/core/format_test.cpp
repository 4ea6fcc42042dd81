// formatInt and formatReal: the rendering of each kind of value, and the fast
// digits against the exact reference over a million seeded doubles.
#include "core/format.hpp"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <string>

#include "tests/core/format_cases.hpp"

namespace {

using core::formatInt;
using core::formatReal;
using format_cases::Family;
using format_cases::hexBits;

// Both forms give `text`; the appending one returns its end and writes
// nothing past it.
void expectRealText(double value, const std::string& text) {
    EXPECT_EQ(formatReal(value), text) << hexBits(value);
    char out[core::kMaxRealChars];
    std::memset(out, '#', sizeof out);
    char* const end = formatReal(value, out);
    EXPECT_EQ(std::string(out, end), text) << hexBits(value);
    char* const last = out + sizeof out;
    EXPECT_EQ(std::string(end, last), std::string(static_cast<std::size_t>(last - end), '#'));
}

TEST(FormatInt, RendersDigitsAndMinusSign) {
    const struct {
        long long value;
        const char* text;
    } cases[] = {
        {0, "0"},
        {-17, "-17"},
        {7, "7"},
        {1000000, "1000000"},
        {LLONG_MAX, "9223372036854775807"},
        {LLONG_MIN, "-9223372036854775808"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(formatInt(c.value), c.text);
        char out[core::kMaxIntChars];
        EXPECT_EQ(std::string(out, formatInt(c.value, out)), c.text);
    }
}

TEST(FormatReal, RendersEachKindOfValue) {
    constexpr double kMax = std::numeric_limits<double>::max();
    constexpr double kMinNormal = std::numeric_limits<double>::min();
    constexpr double kInfinity = std::numeric_limits<double>::infinity();
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {0.0, "0.0"},
        {-0.0, "-0.0"},
        {1.0, "1.0"},
        {-1.0, "-1.0"},
        {0.1, "0.1"},
        {0.5, "0.5"},
        {0.05, "5.0e-2"},
        {-0.05, "-5.0e-2"},
        {0.001, "1.0e-3"},
        {2.5e-5, "2.5e-5"},
        {std::nextafter(0.1, 0.0), "9.999999999999999e-2"},
        {1.0 / 3, "0.3333333333333333"},
        {100.0 / 3, "33.333333333333336"},
        {0.1 + 0.2, "0.30000000000000004"},
        {15.0, "15.0"},
        {7.25, "7.25"},
        {1e7 - 1, "9999999.0"},
        {1e7, "1.0e7"},
        {1e7 + 0.5, "1.00000005e7"},
        {1e22, "1.0e22"},
        // 1e23 is this double's high interval end, excluded even though the
        // significand is even; to_chars prints 1e+23.
        {1e23, "9.999999999999999e22"},
        {std::numeric_limits<double>::denorm_min(), "5.0e-324"},
        {kInfinity, "Infinity"},
        {-kInfinity, "-Infinity"},
        {std::numeric_limits<double>::quiet_NaN(), "NaN"},
        {-std::numeric_limits<double>::quiet_NaN(), "NaN"},
        // More excluded ends: to_chars prints 3.074204259797327e16, on the
        // low end, and 1.31072e28, on the high end.
        {0x1.b4dee642e3746p+54, "3.0742042597973272e16"},
        {0x1.52d02c7e14af6p+93, "1.3107199999999999e28"},
        // Exact ties between the two shortest candidates take the raised
        // digit; to_chars takes the even one (...42, ...12, ...12).
        {0x1p50 + 0.25, "1.1258999068426243e15"},
        {0x1p-25, "2.9802322387695313e-8"},
        {0x1.c654p-4, "0.11091995239257813"},
        // Either side of each notation switch, and padding with zeros.
        {0.25, "0.25"},
        {100.0, "100.0"},
        {1234567.0, "1234567.0"},
        {9999999.5, "9999999.5"},
        {12345678.9, "1.23456789e7"},
        {123.456, "123.456"},
        {1e21, "1.0e21"},
        {-1.5e300, "-1.5e300"},
        {1e-7, "1.0e-7"},
        {kMax, "1.7976931348623157e308"},
        {kMinNormal, "2.2250738585072014e-308"},
        {std::nextafter(kMinNormal, 0.0), "2.225073858507201e-308"},
        {-std::nextafter(kMinNormal, 0.0), "-2.225073858507201e-308"},
    };
    for (const auto& c : cases) {
        expectRealText(c.value, c.text);
    }
}

// Every double checked renders the same through the fast digits and through
// the exact reference. The families aimed at interval ends and ties must
// really reach doubles where to_chars's digits are not the defined ones, or
// the comparison would prove little.
TEST(FormatReal, FastDigitsMatchExactReference) {
    long checked = 0;
    int failures = 0;
    std::map<Family, long> parted;  // to_chars's digits differ from the defined ones
    const auto check = [&](double value, Family family) {
        ++checked;
        const format_cases::Rendering rendering = format_cases::render(value);
        if (rendering.fastText() != rendering.exactText() && ++failures <= 20) {
            ADD_FAILURE() << hexBits(value) << " (" << format_cases::familyName(family) << "): fast "
                          << rendering.fastText() << ", exact " << rendering.exactText();
        }
        if (format_cases::fallbackOf(value).needed) {
            ++parted[family];
        }
    };
    for (const double value : format_cases::enumerated()) {
        check(value, Family::enumerated);
    }
    format_cases::forEachDrawn(0x5eed, check);
    EXPECT_EQ(failures, 0);
    EXPECT_GE(checked, 1000000);
    EXPECT_GT(parted[Family::intervalEnd], 0);
    EXPECT_GT(parted[Family::tie], 0);
}

}  // namespace
