// Number rendering. formatReal takes the shortest round-trip digits of
// <charconv> and checks them with a few integer operations; the rare doubles
// where they can differ from the defined digits go to the exact reference
// (format_exact.cpp).
//
// Why the check is complete: std::to_chars gives D * 10^q, of the fewest
// digits in x's rounding interval (ends included when the significand is
// even), and of those the nearest to x, an exact tie going to the even digit.
// The defined digits are the fewest digits strictly inside the interval, of
// those the nearer of the two bracketing x, an exact tie going to the raised
// one. If D lies strictly inside, no shorter candidate does, so both have the
// same length; the nearest of that length is D unless x lies exactly halfway
// between D and D +- 10^q. So the two can differ only when D is an interval
// end (the double nearest 1e23 has 1e23 as its high end and prints
// 9.999999999999999e22) or x is such a tie (2^50 + 0.25 prints
// 1.1258999068426243e15, where to_chars gives ...42). Both are equalities
// between D * 10^q and an odd multiple of a power of two, cheap to test
// exactly in 64 bits, and possible only for |q| <= 27. The differential test
// in tests/core and the sweep in bench/ back this up.
#include "core/format.hpp"

#include <array>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstring>
#include <utility>

namespace core {
namespace {

// 5^0 .. 5^27: every power of five below 2^64.
constexpr auto kPow5 = [] {
    std::array<std::uint64_t, 28> powers{};
    powers[0] = 1;
    for (std::size_t i = 1; i < powers.size(); ++i) {
        powers[i] = powers[i - 1] * 5;
    }
    return powers;
}();
static_assert(kPow5.back() == 7450580596923828125u && kPow5.back() > ULLONG_MAX / 5);

// a * 5^q == b, read as a == b * 5^-q when q < 0; a and b positive. Past
// 5^27 one side exceeds 2^64 and the other does not.
bool timesPow5Equals(std::uint64_t a, int q, std::uint64_t b) {
    if (q < 0) {
        std::swap(a, b);
        q = -q;
    }
    std::uint64_t product = 0;
    return q < static_cast<int>(kPow5.size()) && !__builtin_mul_overflow(a, kPow5[q], &product) && product == b;
}

// decimal * 10^q == odd * 2^p, odd being odd: the powers of two must match,
// then the odd parts, decimal's being (decimal >> twos) * 5^q.
bool decimalEquals(std::uint64_t decimal, int q, std::uint64_t odd, int p) {
    const int twos = std::countr_zero(decimal);
    return twos + q == p && timesPow5Equals(decimal >> twos, q, odd);
}

char* copyText(const char* text, std::size_t length, char* out) {
    std::memcpy(out, text, length);
    return out + length;
}

template <std::size_t N>
char* copyText(const char (&text)[N], char* out) {
    return copyText(text, N - 1, out);
}

char* writeDigits(const detail::Digits& digits, char* out) {
    const int count = digits.count;
    const int exponent = digits.exponent;
    const char* const text = digits.text;
    if (exponent < 0 || exponent > 7) {
        *out++ = text[0];
        *out++ = '.';
        out = count == 1 ? copyText("0", out) : copyText(text + 1, count - 1, out);
        *out++ = 'e';
        return formatInt(exponent - 1, out);
    }
    if (exponent == 0) {
        return copyText(text, count, copyText("0.", out));
    }
    if (count <= exponent) {
        out = copyText(text, count, out);
        std::memset(out, '0', exponent - count);
        return copyText(".0", out + (exponent - count));
    }
    out = copyText(text, exponent, out);
    *out++ = '.';
    return copyText(text + exponent, count - exponent, out);
}

detail::Digits shortestDigits(double positive) {
    detail::Digits digits;
    if (!detail::fastDigits(positive, digits)) {
        digits = detail::exactDigits(positive);
    }
    return digits;
}

}  // namespace

char* formatInt(long long value, char* out) {
    char* const last = out + kMaxIntChars;
    // Unsigned negation wraps modulo 2^64, so LLONG_MIN's magnitude comes out exact.
    auto magnitude = static_cast<unsigned long long>(value);
    if (value < 0) {
        *out++ = '-';
        magnitude = 0 - magnitude;
    }
    return std::to_chars(out, last, magnitude).ptr;
}

std::string formatInt(long long value) {
    char text[kMaxIntChars];
    return std::string(text, formatInt(value, text));
}

char* formatReal(double value, char* out) { return detail::writeReal(value, out, shortestDigits); }

std::string formatReal(double value) {
    char text[kMaxRealChars];
    return std::string(text, formatReal(value, text));
}

namespace detail {

bool fastDigits(double positive, Digits& out) {
    // "d.ddde+XX", or "de+XX" for a single digit.
    char text[kMaxRealChars];
    const char* const end = std::to_chars(text, text + sizeof text, positive, std::chars_format::scientific).ptr;
    const char* p = text;
    std::uint64_t decimal = 0;
    out.count = 0;
    for (; *p != 'e'; ++p) {
        if (*p != '.') {
            out.text[out.count++] = *p;
            decimal = decimal * 10 + static_cast<unsigned>(*p - '0');
        }
    }
    const bool negativeExponent = *++p == '-';
    int scientificExponent = 0;
    for (++p; p != end; ++p) {
        scientificExponent = scientificExponent * 10 + (*p - '0');
    }
    out.exponent = (negativeExponent ? -scientificExponent : scientificExponent) + 1;
    const int q = out.exponent - out.count;  // x ~ decimal * 10^q

    // The ends: (2m + 1) * 2^(e-1) above, (2m - 1) * 2^(e-1) or
    // (4m - 1) * 2^(e-2) below (of 17 digits or fewer only for 2^53 to 2^56,
    // and never their shortest digits). A tie: 2x = (2 decimal +- 1) * 10^q.
    const auto [m, e, asymmetric] = decompose(positive);
    const bool onEnd =
        decimalEquals(decimal, q, 2 * m + 1, e - 1) ||
        (asymmetric ? decimalEquals(decimal, q, 4 * m - 1, e - 2) : decimalEquals(decimal, q, 2 * m - 1, e - 1));
    const int twos = std::countr_zero(m);
    const bool tie = decimalEquals(2 * decimal + 1, q, m >> twos, e + 1 + twos) ||
                     decimalEquals(2 * decimal - 1, q, m >> twos, e + 1 + twos);
    return !onEnd && !tie;
}

char* writeReal(double value, char* out, Digits (*digitsOf)(double)) {
    if (std::isnan(value)) {
        return copyText("NaN", out);
    }
    if (std::signbit(value)) {
        *out++ = '-';
        value = -value;
    }
    if (std::isinf(value)) {
        return copyText("Infinity", out);
    }
    if (value == 0) {
        return copyText("0.0", out);
    }
    return writeDigits(digitsOf(value), out);
}

}  // namespace detail

}  // namespace core
