// Text forms of numbers: the only way any output of the tools renders an
// integer or a double, so that one value always gives the same characters.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>

namespace core {

// Room the appending formatInt needs: "-9223372036854775808" is 20 characters.
inline constexpr std::size_t kMaxIntChars = 21;
// Room the appending formatReal needs: its longest text,
// "-2.2250738585072014e-308", is 24 characters.
inline constexpr std::size_t kMaxRealChars = 32;

// Decimal digits, "-" first when negative; LLONG_MIN included.
std::string formatInt(long long value);
// Writes the same text at `out` (kMaxIntChars bytes of room) and returns its end.
char* formatInt(long long value, char* out);

// The shortest digits that read back to `value`, except that a shorter
// candidate lying exactly on an end of the rounding interval is never taken
// and an exact tie takes the raised digit; fixed notation for 0.1 <= |x| < 1e7,
// scientific otherwise ("1.0e7", "5.0e-324"); "NaN", "Infinity", "-Infinity",
// "0.0", "-0.0".
std::string formatReal(double value);
// Writes the same text at `out` (kMaxRealChars bytes of room) and returns its
// end; never allocates.
char* formatReal(double value, char* out);

namespace detail {

// A positive finite double as significand * 2^exponent; asymmetric when the
// next smaller double is half as far away as the next larger one (a power of
// two above the smallest normal).
struct Binary {
    std::uint64_t significand;
    int exponent;
    bool asymmetric;
};

inline Binary decompose(double positive) {
    const auto bits = std::bit_cast<std::uint64_t>(positive);
    const int biased = static_cast<int>(bits >> 52);
    const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
    if (biased == 0) {
        return {fraction, -1074, false};
    }
    return {fraction | (std::uint64_t{1} << 52), biased - 1075, fraction == 0 && biased > 1};
}

// A positive finite double x = 0.d1...dn * 10^exponent, d1 and dn not zero.
// No double needs more than 17 digits.
struct Digits {
    char text[17];
    int count;
    int exponent;
};

// The digits by free-format generation on exact big integers: the reference.
Digits exactDigits(double positive);

// The shortest round-trip digits of <charconv>; false when they may differ
// from exactDigits (they lie on an interval end, or x is an exact tie between
// them and a neighbour), `out` holding them all the same.
bool fastDigits(double positive, Digits& out);

// The whole text of `value` with `digitsOf` supplying the digits of positive
// finite values; formatReal is this with the fast digits.
char* writeReal(double value, char* out, Digits (*digitsOf)(double));

// formatReal with exactDigits throughout.
std::string formatRealExact(double value);

}  // namespace detail

}  // namespace core
