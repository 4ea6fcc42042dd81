// Doubles for checking formatReal's fast path against its exact reference:
// random bit patterns, the families where shortest round-trip digits and the
// defined digits can part (interval ends, exact ties), and the values at
// representation switches. Shared by the unit test and the long sweep in bench/.
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "core/format.hpp"

namespace format_cases {

// Every power of two and the double nearest every power of ten, each with
// its two nearest neighbours on either side.
inline std::vector<double> enumerated() {
    std::vector<double> values;
    const auto withNeighbours = [&values](double x) {
        values.push_back(x);
        double down = x;
        double up = x;
        for (int i = 0; i < 2; ++i) {
            down = std::nextafter(down, 0.0);
            up = std::nextafter(up, INFINITY);
            values.push_back(down);
            values.push_back(up);
        }
    };
    for (int e = -1074; e <= 1023; ++e) {
        withNeighbours(std::ldexp(1.0, e));
    }
    for (int k = -323; k <= 308; ++k) {
        char text[16];
        std::snprintf(text, sizeof text, "1e%d", k);
        withNeighbours(std::strtod(text, nullptr));
    }
    return values;
}

enum class Family {
    randomBits,    // any bit pattern, NaNs and infinities included
    subnormal,     // random fraction, zero exponent
    integer,       // random integers of 1 to 64 bits, rounded to double
    shortDecimal,  // the double nearest a random 1- to 17-digit decimal, or a neighbour
    intervalEnd,   // doubles with a short decimal exactly on an end of their interval
    tie,           // doubles exactly halfway between two decimals, mostly of their shortest length
    measured,      // the values the tools print: probabilities, means, percentages
    enumerated,    // from enumerated()
};

inline const char* familyName(Family family) {
    static const char* const kNames[] = {"random bits",  "subnormal", "integer",  "short decimal",
                                         "interval end", "tie",       "measured", "power of 2 or 10"};
    return kNames[static_cast<int>(family)];
}

// The failing double as its bits, for reproducing a failure exactly.
inline std::string hexBits(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "0x%016llx (%a)",
                  static_cast<unsigned long long>(std::bit_cast<std::uint64_t>(value)), value);
    return text;
}

// formatReal's text of a double beside the exact reference's.
struct Rendering {
    char fast[core::kMaxRealChars];
    char exact[core::kMaxRealChars];
    std::size_t fastLength;
    std::size_t exactLength;

    std::string_view fastText() const { return {fast, fastLength}; }
    std::string_view exactText() const { return {exact, exactLength}; }
};

inline Rendering render(double value) {
    Rendering rendering;
    rendering.fastLength = static_cast<std::size_t>(core::formatReal(value, rendering.fast) - rendering.fast);
    rendering.exactLength = static_cast<std::size_t>(
        core::detail::writeReal(value, rendering.exact, core::detail::exactDigits) - rendering.exact);
    return rendering;
}

// Whether formatReal left <charconv>'s digits for the exact ones, and
// whether those really differed.
struct Fallback {
    bool taken;
    bool needed;
};

inline Fallback fallbackOf(double value) {
    const double magnitude = std::fabs(value);
    core::detail::Digits digits;
    if (!std::isfinite(magnitude) || magnitude == 0 || core::detail::fastDigits(magnitude, digits)) {
        return {false, false};
    }
    const core::detail::Digits defined = core::detail::exactDigits(magnitude);
    return {true, digits.count != defined.count || digits.exponent != defined.exponent ||
                      std::memcmp(digits.text, defined.text, static_cast<std::size_t>(digits.count)) != 0};
}

class Generator {
public:
    explicit Generator(std::uint64_t seed) : rng_(seed) {}

    double next(Family family) {
        switch (family) {
            case Family::randomBits:
                return std::bit_cast<double>(rng_());
            case Family::subnormal:
                return withRandomSign(std::bit_cast<double>(rng_() & kFractionMask));
            case Family::integer:
                return withRandomSign(static_cast<double>(bits(1 + below(64))));
            case Family::shortDecimal:
                return withRandomSign(shortDecimal());
            case Family::intervalEnd:
                return withRandomSign(intervalEnd());
            case Family::tie:
                return withRandomSign(tie());
            case Family::measured:
                return measured();
            case Family::enumerated:
                break;  // not drawn
        }
        return 0;
    }

private:
    static constexpr std::uint64_t kFractionMask = (std::uint64_t{1} << 52) - 1;

    // Uniform in [0, n).
    std::uint64_t below(std::uint64_t n) { return std::uniform_int_distribution<std::uint64_t>(0, n - 1)(rng_); }

    // A random number of exactly `count` bits (1 to 64), top bit set.
    std::uint64_t bits(std::uint64_t count) { return (rng_() >> (64 - count)) | (std::uint64_t{1} << (count - 1)); }

    double withRandomSign(double x) { return rng_() & 1 ? -x : x; }

    double nudged(double x) {
        switch (below(3)) {
            case 0:
                return std::nextafter(x, 0.0);
            case 1:
                return std::nextafter(x, INFINITY);
            default:
                return x;
        }
    }

    double shortDecimal() {
        std::string text = std::to_string(1 + below(9));
        for (std::uint64_t n = below(17); n > 0; --n) {
            text += static_cast<char>('0' + below(10));
        }
        // Most of the weight where interval ends and ties can fall.
        const long exponent = below(2) ? static_cast<long>(below(61)) - 30 : static_cast<long>(below(652)) - 343;
        text += 'e';
        text += std::to_string(exponent);
        return nudged(std::strtod(text.c_str(), nullptr));
    }

    // D * 10^q on an end of x's interval: D = m * 2^t with m * 5^q = b odd,
    // and x = (b -+ 1) / 2 * 2^(t+q+1) has the end b * 2^(t+q). When D is
    // shorter than every decimal strictly inside (the double nearest 1e23 has
    // q = 23, m = 1, t = 0), to_chars may print D; the defined digits may not.
    double intervalEnd() {
        constexpr std::uint64_t kSeventeenDigits = 100000000000000000;
        for (;;) {
            const int q = static_cast<int>(below(24));
            std::uint64_t pow5 = 1;
            for (int i = 0; i < q; ++i) {
                pow5 *= 5;
            }
            const std::uint64_t lowest = (std::uint64_t{1} << 53) / pow5 + 1;
            const std::uint64_t highest = ((std::uint64_t{1} << 54) - 1) / pow5;
            const std::uint64_t m = (lowest + below(highest - lowest + 1)) | 1;
            if (m > highest) {
                continue;
            }
            int longest = 0;
            while ((m << (longest + 1)) < kSeventeenDigits) {
                ++longest;
            }
            const int t = static_cast<int>(below(longest + 1));
            const std::uint64_t b = m * pow5;
            return std::ldexp(static_cast<double>(below(2) ? (b - 1) / 2 : (b + 1) / 2), t + q + 1);
        }
    }

    // x = c * 2^(q-1), c odd and q < 0, is halfway between two multiples of
    // 10^q: 2x = (c * 5^-q) * 10^q with c * 5^-q odd. With c of 53 - j bits,
    // x's gap is 2^(q-1-j); the two are x's shortest candidates when that gap
    // is near 10^q, so most draws take j near -q * log2(5), the rest any j.
    double tie() {
        const int q = -1 - static_cast<int>(below(23));
        int missing = static_cast<int>(below(53));
        if (below(4) != 0) {
            missing = static_cast<int>(-q * std::log2(5.0)) - 1 - static_cast<int>(below(4));
            missing = missing < 0 ? 0 : missing > 52 ? 52 : missing;
        }
        return std::ldexp(static_cast<double>(bits(53 - missing) | 1), q - 1);
    }

    double measured() {
        switch (below(4)) {
            case 0:
                return std::uniform_real_distribution<double>(0.0, 1.0)(rng_);
            case 1:
                return std::pow(10.0, -std::uniform_real_distribution<double>(0.0, 20.0)(rng_));
            case 2:
                return std::uniform_real_distribution<double>(-20000.0, 70000.0)(rng_);
            default: {
                const std::uint64_t total = 1 + below(20000);
                return static_cast<double>(below(total + 1)) / static_cast<double>(total) * 100;
            }
        }
    }

    std::mt19937_64 rng_;
};

// How many of each family one run of forEachDrawn draws: a million in all,
// most where the fast digits could go wrong.
inline constexpr struct {
    Family family;
    int count;
} kMix[] = {
    {Family::randomBits, 300000},   {Family::subnormal, 50000},    {Family::integer, 100000},
    {Family::shortDecimal, 250000}, {Family::intervalEnd, 150000}, {Family::tie, 100000},
    {Family::measured, 50000},
};

// Calls check(value, family) for a million doubles drawn with `seed`.
template <class Check>
void forEachDrawn(std::uint64_t seed, Check check) {
    Generator generator(seed);
    for (const auto& share : kMix) {
        for (int i = 0; i < share.count; ++i) {
            check(generator.next(share.family), share.family);
        }
    }
}

}  // namespace format_cases
