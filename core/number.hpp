// Numbers in cells: `toNum` reads a real or a 32-bit integer out of a cell
// and gives no value for anything that is not exactly one number.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <string_view>

namespace core {

// The number a cell holds, or no value. The cell is optional leading white
// space (codes 9-13, 32, 160) and one number:
//   number   := unsigned | "(" number ")" | "-" number
//   unsigned := digits ["." digits] [("e"|"E") ["+"|"-"] digits]
//             | "0" ("x"|"X") hexdigits | "0" ("o"|"O") octdigits
//             | "NaN" | "Infinity"                       (real only)
// Every token may be preceded by white space; nothing may follow the last.
// Real: the written value rounded to the nearest double (ties to even),
// +/-infinity beyond the range, -0.0 for a negated zero.
// Integer: a whole number written without fraction and without negative
// exponent whose value fits in 32 bits; anything else is no value.
// Never throws, never allocates; time is linear in the cell's length.
template <class T>
std::optional<T> toNum(std::string_view cell);

template <>
std::optional<double> toNum<double>(std::string_view cell);
template <>
std::optional<std::int32_t> toNum<std::int32_t>(std::string_view cell);

namespace detail {

// A cell that matches the number grammar, cut into its parts (views into
// the cell). Shared by `toNum` and the spot id reader.
struct NumberText {
    enum class Form : unsigned char { decimal, hexadecimal, octal, notANumber, infinity };
    Form form = Form::decimal;
    bool negative = false;          // an odd number of minus signs
    std::string_view digits;        // decimal: before the point; hex/octal: after the prefix
    std::string_view fraction;      // decimal: after the point (empty when there is no point)
    std::string_view exponent;      // decimal: exponent digits (empty when there is none)
    bool exponentNegative = false;  // a minus sign in the exponent
};

// The common plain forms ([-]digits[.digits][e[+-]digits], at most 19
// significant digits), read in one pass; no value for anything else, which
// then takes the general path. value = digits * 10^exponent.
struct PlainDecimal {
    bool negative = false;
    std::uint64_t digits = 0;
    int exponent = 0;
    bool whole = true;  // no fraction and no exponent
};
std::optional<PlainDecimal> scanPlainDecimal(std::string_view cell);

// Checks the grammar; `trailingSpace` also allows white space after the
// number (the spot id cell allows it, `toNum` does not).
std::optional<NumberText> scanNumber(std::string_view cell, bool trailingSpace);

// True for the forms the integer kind accepts: hex, octal, and decimal
// without fraction and without an exponent whose value is negative.
bool isWholeForm(const NumberText& number);

// The magnitude of a whole form, or no value when the number is not a whole
// form or is 2^64 or more. Huge exponents cost no time: 0e999999999 is 0.
std::optional<std::uint64_t> wholeMagnitude(const NumberText& number);

// The value of a hexadecimal digit of either case, or -1.
int hexDigitValue(char c);

// 4 for hexadecimal, 3 for octal.
unsigned bitsPerDigit(const NumberText& number);

std::string_view withoutLeadingZeros(std::string_view digits);

// True when the real conversion of the cell needs its rare tier (a decimal
// that the plain scan or the exact product does not take); the benchmark
// reports how often that happens.
bool realTakesSlowPath(std::string_view cell);

// Whether a whole number of that sign and magnitude fits in Int.
template <class Int>
bool fits(bool negative, std::uint64_t magnitude) {
    return magnitude <= static_cast<std::uint64_t>(std::numeric_limits<Int>::max()) + (negative ? 1 : 0);
}

// Its value, when it fits: two's complement wrap-around turns the magnitude
// 2^63 of a negative number into the minimum.
template <class Int>
Int toSigned(bool negative, std::uint64_t magnitude) {
    return static_cast<Int>(static_cast<std::int64_t>(negative ? 0 - magnitude : magnitude));
}

// wholeNumber past its plain tier. Int is std::int32_t or std::int64_t.
template <class Int>
bool wholeNumberGeneral(std::string_view cell, bool trailingSpace, Int& value);

// Exact powers of ten as doubles: 10^22 is the largest one.
inline constexpr double kExactPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                               1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// The leading decimal digits of the eight bytes at p (read little-endian),
// at most eight: their count, and their value in `value`. One step for the
// whole run: bytes become 0-9 with a clear high nibble exactly when they are
// digits (no carry passes a digit's byte, so the first other byte is found
// right), then pairs, quads and octets are combined by three multiplications.
[[gnu::always_inline]] inline unsigned leadingDigits8(const char* p, std::uint64_t& value) {
    std::uint64_t chunk = 0;
    std::memcpy(&chunk, p, 8);
    const std::uint64_t x = chunk ^ 0x3030303030303030;
    const std::uint64_t other = (x | (x + 0x0606060606060606)) & 0xF0F0F0F0F0F0F0F0;
    const unsigned n = other == 0 ? 8 : static_cast<unsigned>(__builtin_ctzll(other)) / 8;
    std::uint64_t v = n == 0 ? 0 : x << (8 * (8 - n));  // the first digit is the lowest byte: zeros lead
    v = (v * 10 + (v >> 8)) & 0x00FF00FF00FF00FF;
    v = (v * 100 + (v >> 16)) & 0x0000FFFF0000FFFF;
    value = (v * 10000 + (v >> 32)) & 0xFFFFFFFF;
    return n;
}

// The commonest cells of a file, read where they stand in its bytes: the
// digit runs end at the first byte that is not a digit, so the cell must be
// followed in memory by its tab or newline (or any byte that is not a
// digit), and the bytes up to `end` must be readable. Each returns where
// the plain form ended, or null when the cell does not start with one; a
// caller that finds the cell's separator there has the same value as toNum
// gives, and otherwise leaves the cell to toNum.
// A real: [-]digits[.digits][e[+-]digits], at most 19 digits before the
// exponent and a value that Clinger's exact product takes. A fraction of up
// to eight digits is read in one step when eight bytes are readable.
[[gnu::always_inline]] inline const char* plainRealAt(const char* p, const char* end, double& value) {
    static constexpr std::uint64_t kScale[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000};
    const bool negative = *p == '-';
    p += negative;
    std::uint64_t digits = 0;
    const char* const integer = p;
    for (unsigned d; (d = static_cast<unsigned char>(*p - '0')) < 10; ++p) digits = digits * 10 + d;
    if (p == integer) return nullptr;
    const char* fraction = p;
    if (*p == '.') {
        fraction = ++p;
        unsigned n = 8;
        if (std::endian::native == std::endian::little && end - p >= 8) {
            std::uint64_t run = 0;
            n = leadingDigits8(p, run);
            digits = digits * kScale[n] + run;  // wraps only past 19 digits, which is refused below
            p += n;
        }
        if (n == 8) {
            for (unsigned d; (d = static_cast<unsigned char>(*p - '0')) < 10; ++p) digits = digits * 10 + d;
        }
        if (p == fraction) return nullptr;
    }
    const auto fractionDigits = p - fraction;
    if (p - integer - (fractionDigits != 0) > 19 || digits > (std::uint64_t{1} << 53)) return nullptr;
    auto exponent = -fractionDigits;
    if (*p == 'e' || *p == 'E') {  // [+-]digits, at most four, as the plain scan takes them
        ++p;
        const bool negativeExponent = *p == '-';
        p += *p == '-' || *p == '+';
        const char* const exponentDigits = p;
        int e = 0;
        for (unsigned d; (d = static_cast<unsigned char>(*p - '0')) < 10; ++p) {
            if (p - exponentDigits == 4) return nullptr;
            e = e * 10 + static_cast<int>(d);
        }
        if (p == exponentDigits) return nullptr;
        exponent += negativeExponent ? -e : e;
    }
    if (exponent < -22 || exponent > 22) return nullptr;
    const auto m = static_cast<double>(digits);
    const double magnitude = exponent < 0 ? m / kExactPowersOfTen[-exponent] : m * kExactPowersOfTen[exponent];
    value = negative ? -magnitude : magnitude;
    return p;
}
// A whole number of 1 to MaxDigits (at most 19) decimal digits.
template <class Int, int MaxDigits>
[[gnu::always_inline]] inline const char* plainWholeAt(const char* p, Int& value) {
    // Counts and flags are a digit or two: those without the loop.
    const auto d0 = static_cast<unsigned char>(p[0] - '0');
    if (d0 > 9) return nullptr;
    const auto d1 = static_cast<unsigned char>(p[1] - '0');
    if (d1 > 9) {
        value = static_cast<Int>(d0);
        return p + 1;
    }
    const auto d2 = static_cast<unsigned char>(p[2] - '0');
    if (d2 > 9) {
        value = static_cast<Int>(d0 * 10 + d1);
        return p + 2;
    }
    const char* const start = p;
    std::uint64_t n = 0;  // wraps on a long run, which is refused
    for (unsigned d; (d = static_cast<unsigned char>(*p - '0')) < 10; ++p) n = n * 10 + d;
    if (p == start || p - start > MaxDigits) return nullptr;
    value = static_cast<Int>(n);
    return p;
}
// The same for a cell whose end is known: true when the plain form fills it.
inline bool separatedReal(std::string_view cell, double& value) {
    double read = 0.0;
    const char* const cellEnd = cell.data() + cell.size();
    if (plainRealAt(cell.data(), cellEnd + 1, read) != cellEnd) return false;  // its separator is readable
    value = read;
    return true;
}
inline bool separatedInt(std::string_view cell, std::int32_t& value) {
    std::int32_t read = 0;
    if (plainWholeAt<std::int32_t, 9>(cell.data(), read) != cell.data() + cell.size()) return false;
    value = read;
    return true;
}

// Whether the cell holds a whole number (the integer form) that fits in Int,
// and if so its value in `value`. `trailingSpace` as for scanNumber. The
// plain tier is inline: counts and spot ids are read by the hundred thousand.
// (A result through a reference, not an optional: merging an optional from
// both tiers costs a stalled reload on the hot path.)
template <class Int>
bool wholeNumber(std::string_view cell, bool trailingSpace, Int& value) {
    if (const auto plain = scanPlainDecimal(cell); plain && plain->whole && fits<Int>(plain->negative, plain->digits)) {
        value = toSigned<Int>(plain->negative, plain->digits);
        return true;
    }
    return wholeNumberGeneral<Int>(cell, trailingSpace, value);
}

}  // namespace detail
}  // namespace core
