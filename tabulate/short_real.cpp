// Why the first tier gives formatReal's digits. Let D * 10^-s be a decimal
// of at most 15 significant digits that reads back to x (the nearest double
// to it is x), with 1e-8 <= x < 1e15. Distinct decimals of at most 15
// significant digits read back to distinct normal doubles (15 digits is the
// precision a double always round-trips), so D * 10^-s is the only one of
// them in x's rounding interval. It is not an end of the interval: an end is
// a midpoint between two doubles, and a midpoint below 2^53 is an odd
// multiple of a power of two with an odd part above 2^53, while D * 10^-s,
// when it is such a multiple at all, has an odd part of at most D < 2^53. So
// it lies strictly inside, the defined digits (the fewest strictly inside)
// are no longer than it, and being of at most 15 digits they are it.
//
// Finding it: with x * 10^s in [1e14, 1e15), D is x * 10^s rounded; the two
// roundings on the way (x from the decimal, the product) are each within
// 2^-53 of D < 2^50, so the rounding lands on D whenever the decimal exists.
// D / 10^s == x then checks that it exists: both operands are exact
// doubles (D < 2^53, s <= 22), so the one division is correctly rounded.
#include "tabulate/short_real.hpp"

#include <bit>
#include <cstdint>
#include <cstring>

namespace tabulate {
namespace {

// 10^-9 .. 10^15; those below 1 are the doubles nearest to them, which only
// places a boundary differently, never changes a result.
constexpr double kPowers[] = {1e-9, 1e-8, 1e-7, 1e-6, 1e-5, 1e-4, 1e-3, 1e-2, 1e-1, 1e0,  1e1,  1e2, 1e3,
                              1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
constexpr int kLeastPower = -9;
// 10^0 .. 10^22: every power of ten that is an exact double.
constexpr double kExactPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                   1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr int kSignificant = 15;
constexpr std::uint64_t kLimit = 1'000'000'000'000'000;  // 10^15

// Divides off `Zeros` trailing zeros if there are as many; the divisor a
// constant, so that no step is a division instruction.
template <int Zeros, std::uint64_t Divisor>
void dropZeros(std::uint64_t& decimal, int& count) {
    if (decimal % Divisor == 0) {
        decimal /= Divisor;
        count -= Zeros;
    }
}

constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

int digitCount(std::uint64_t value) {
    int count = 1;
    for (; value >= 10; value /= 10) ++count;
    return count;
}

core::detail::Digits definedDigits(double positive) {
    core::detail::Digits digits;
    if (!shortDigits(positive, digits) && !core::detail::fastDigits(positive, digits)) {
        digits = core::detail::exactDigits(positive);
    }
    return digits;
}

}  // namespace

bool shortDigits(double positive, core::detail::Digits& out) {
    if (!(positive >= 1e-8 && positive < 1e15)) return false;
    // floor(log10(x)): floor(e * log10(2)) for x in [2^e, 2^(e+1)) is it or one less.
    const int binary = static_cast<int>(std::bit_cast<std::uint64_t>(positive) >> 52) - 1023;
    int power = (binary * 315653) >> 20;
    if (positive >= kPowers[power + 1 - kLeastPower]) ++power;
    const int scale = kSignificant - 1 - power;
    if (scale < 0 || scale > 22) return false;
    // The product is at least about 1e13 here, where adding 0.5 is exact.
    auto decimal = static_cast<std::uint64_t>(positive * kExactPowers[scale] + 0.5);
    if (decimal >= kLimit || static_cast<double>(decimal) / kExactPowers[scale] != positive) return false;

    // Trailing zeros off in halving steps (there are at most 14), then the
    // rest two digits at a time from the right.
    int count = decimal >= kLimit / 10 ? kSignificant : digitCount(decimal);
    out.exponent = count - scale;
    dropZeros<8, 100'000'000>(decimal, count);
    dropZeros<4, 10'000>(decimal, count);
    dropZeros<2, 100>(decimal, count);
    dropZeros<1, 10>(decimal, count);
    out.count = count;
    char* at = out.text + count;
    for (; decimal >= 10; decimal /= 100) {
        at -= 2;
        std::memcpy(at, kDigitPairs + 2 * (decimal % 100), 2);
    }
    if (at != out.text) *--at = static_cast<char>('0' + decimal);
    return true;
}

char* formatReal(double value, char* out) { return core::detail::writeReal(value, out, definedDigits); }

}  // namespace tabulate
