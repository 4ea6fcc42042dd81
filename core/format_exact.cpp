// The reference for formatReal's digits: Burger and Dybvig's free-format
// generation on exact big integers. Plain on purpose; the fast path in
// format.cpp is tested against it.
#include "core/format.hpp"

#include <cassert>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace core::detail {
namespace {

// A non-negative integer in 64-bit limbs, least significant first, with no
// zero limb at the top of the size_ in use and every limb above it zero.
// Below, every value stays under 10 s and s under 2^773 (at most 2^769 * 10,
// for the doubles near the smallest normal): 13 limbs; 16 leave margin.
class BigInt {
public:
    BigInt() = default;
    explicit BigInt(std::uint64_t value) {
        limbs_[0] = value;
        size_ = value != 0 ? 1 : 0;
    }

    // factor > 0, so no limb at the top becomes zero.
    BigInt& operator*=(std::uint64_t factor) {
        assert(factor != 0);
        std::uint64_t carry = 0;
        for (int i = 0; i < size_; ++i) {
            const Wide product = Wide{limbs_[i]} * factor + carry;
            limbs_[i] = static_cast<std::uint64_t>(product);
            carry = static_cast<std::uint64_t>(product >> 64);
        }
        if (carry != 0) {
            assert(size_ < kCapacity);
            limbs_[size_++] = carry;
        }
        return *this;
    }

    void multiplyPow5(int exponent) {
        constexpr std::uint64_t kPow5To27 = 7450580596923828125u;  // the largest below 2^64
        for (; exponent >= 27; exponent -= 27) {
            *this *= kPow5To27;
        }
        std::uint64_t rest = 1;
        for (; exponent > 0; --exponent) {
            rest *= 5;
        }
        *this *= rest;
    }

    BigInt& operator<<=(int bits) {
        if (size_ == 0) {
            return *this;
        }
        const int whole = bits / 64;
        const int part = bits % 64;
        assert(size_ + whole < kCapacity);
        std::uint64_t shifted[kCapacity] = {};
        for (int i = 0; i < size_; ++i) {
            const Wide wide = Wide{limbs_[i]} << part;
            shifted[i + whole] |= static_cast<std::uint64_t>(wide);
            shifted[i + whole + 1] |= static_cast<std::uint64_t>(wide >> 64);
        }
        size_ += whole + 1;
        for (int i = 0; i < size_; ++i) {
            limbs_[i] = shifted[i];
        }
        trim();
        return *this;
    }

    BigInt& operator+=(const BigInt& other) {
        const int n = size_ > other.size_ ? size_ : other.size_;
        std::uint64_t carry = 0;
        for (int i = 0; i < n; ++i) {
            const Wide sum = Wide{limbs_[i]} + other.limbs_[i] + carry;
            limbs_[i] = static_cast<std::uint64_t>(sum);
            carry = static_cast<std::uint64_t>(sum >> 64);
        }
        size_ = n;
        if (carry != 0) {
            assert(size_ < kCapacity);
            limbs_[size_++] = carry;
        }
        return *this;
    }

    // Requires *this >= other.
    BigInt& operator-=(const BigInt& other) {
        assert(*this >= other);
        std::uint64_t borrow = 0;
        for (int i = 0; i < size_; ++i) {
            const Wide difference = Wide{limbs_[i]} - other.limbs_[i] - borrow;
            limbs_[i] = static_cast<std::uint64_t>(difference);
            borrow = static_cast<std::uint64_t>(difference >> 127);  // wrapped below zero
        }
        trim();
        return *this;
    }

    friend BigInt operator+(BigInt a, const BigInt& b) { return a += b; }

    // Negative, zero or positive as a < b, a == b, a > b.
    friend int compare(const BigInt& a, const BigInt& b) {
        if (a.size_ != b.size_) {
            return a.size_ - b.size_;
        }
        for (int i = a.size_ - 1; i >= 0; --i) {
            if (a.limbs_[i] != b.limbs_[i]) {
                return a.limbs_[i] < b.limbs_[i] ? -1 : 1;
            }
        }
        return 0;
    }
    friend bool operator<(const BigInt& a, const BigInt& b) { return compare(a, b) < 0; }
    friend bool operator>(const BigInt& a, const BigInt& b) { return compare(a, b) > 0; }
    friend bool operator<=(const BigInt& a, const BigInt& b) { return compare(a, b) <= 0; }
    friend bool operator>=(const BigInt& a, const BigInt& b) { return compare(a, b) >= 0; }

private:
    __extension__ typedef unsigned __int128 Wide;
    static constexpr int kCapacity = 16;

    void trim() {
        while (size_ > 0 && limbs_[size_ - 1] == 0) {
            --size_;
        }
    }

    std::uint64_t limbs_[kCapacity] = {};
    int size_ = 0;
};

}  // namespace

Digits exactDigits(double positive) {
    const auto [significand, exponent, asymmetric] = decompose(positive);

    // With k an estimate of the decimal exponent, x / 10^k =
    // 4 significand * 2^(exponent-2) / (5^k * 2^k) = r / s, the positive
    // powers in the numerator, the negative ones in s. The interval's ends,
    // both excluded, are (r - gap) / s and (r + gap) / s, or (r + 2 gap) / s
    // above when asymmetric.
    int k = static_cast<int>(std::ceil(std::log10(positive)));
    BigInt unit(1);
    BigInt s(1);
    (k < 0 ? unit : s).multiplyPow5(std::abs(k));
    const int twos = exponent - 2 - k;
    (twos > 0 ? unit : s) <<= std::abs(twos);
    BigInt r = unit;
    r *= 4 * significand;
    BigInt gap = unit;
    gap *= asymmetric ? 1 : 2;
    const auto highEnd = [&, asymmetric = asymmetric] { return asymmetric ? r + gap + gap : r + gap; };

    // k exact: 10^(k-1) < high end <= 10^k.
    while (highEnd() > s) {
        s *= 10;
        ++k;
    }
    for (BigInt high = highEnd(); (high *= 10) <= s; high = highEnd()) {
        r *= 10;
        gap *= 10;
        --k;
    }

    // Each step: the next digit is floor(10 r / s), found among 0 s .. 9 s
    // by bisection, r keeps the remainder, and x minus the digits so far is
    // r / s in units of the last digit, as are the gaps.
    BigInt multiples[10];
    for (int d = 1; d < 10; ++d) {
        multiples[d] = multiples[d - 1] + s;
    }
    Digits out{};
    out.exponent = k;
    for (;;) {
        r *= 10;
        gap *= 10;
        int digit = 0;
        for (int step = 8; step > 0; step /= 2) {
            if (digit + step <= 9 && r >= multiples[digit + step]) {
                digit += step;
            }
        }
        r -= multiples[digit];
        const bool digitsInside = r < gap;        // digits > low end
        const bool raisedInside = highEnd() > s;  // digits + 1 < high end
        // Both inside: the nearer to x; an exact tie (2r == s) is raised. A
        // raised 9 cannot occur: the step before would have stopped (or, for
        // the first digit, 10^k would lie below the high end).
        if (raisedInside && (!digitsInside || r + r >= s)) {
            ++digit;
        }
        assert(out.count < 17 && digit <= 9);
        out.text[out.count++] = static_cast<char>('0' + digit);
        if (digitsInside || raisedInside) {
            return out;
        }
    }
}

std::string formatRealExact(double value) {
    char text[kMaxRealChars];
    return std::string(text, writeReal(value, text, exactDigits));
}

}  // namespace core::detail
