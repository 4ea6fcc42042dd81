// Spot ids beyond 64 bits: kept as decimal significand and digit count, so
// that a cell like 1e999999999 costs a few bytes and compares at once.
#include "core/spot_id.hpp"

#include <charconv>
#include <cstddef>
#include <stdexcept>
#include <vector>

#include "core/number.hpp"

namespace core {

// An integer outside the 64-bit range: digits x 10^(length - digits.size()).
struct SpotId::Big {
    mutable std::size_t references = 1;
    bool negative = false;
    std::string digits;  // significant decimal digits, first and last non-zero
    std::string length;  // the integer's count of decimal digits, in decimal (it may itself be huge)
};

namespace {

using Big = SpotId::Big;

// `digits` (decimal, no leading zeros) plus `addend`, in decimal.
std::string addDecimal(std::string_view digits, std::uint64_t addend) {
    std::string sum(digits);
    for (std::size_t at = sum.size(); addend > 0;) {
        if (at == 0) {
            sum.insert(sum.begin(), '0');
            at = 1;
        }
        --at;
        const auto digit = static_cast<std::uint64_t>(sum[at] - '0') + addend % 10;
        addend = addend / 10 + digit / 10;
        sum[at] = static_cast<char>('0' + digit % 10);
    }
    return sum;
}

// Hex or octal digits (no leading zeros) in decimal, by repeated division
// of 32-bit limbs by 10^9. The cost is quadratic in the numeral's length
// (about n^2 / 100 limb steps for n hex digits): instant for any plausible
// id, seconds only for numerals of hundreds of thousands of digits.
std::string binaryToDecimal(std::string_view digits, unsigned bitsPerDigit) {
    std::vector<std::uint32_t> limbs((digits.size() * bitsPerDigit + 31) / 32 + 1, 0);
    std::size_t bit = 0;
    for (auto c = digits.rbegin(); c != digits.rend(); ++c, bit += bitsPerDigit) {
        const auto value = static_cast<std::uint64_t>(detail::hexDigitValue(*c)) << (bit % 32);
        limbs[bit / 32] |= static_cast<std::uint32_t>(value);
        limbs[bit / 32 + 1] |= static_cast<std::uint32_t>(value >> 32);
    }
    std::string reversed;  // least significant digit first
    while (!limbs.empty()) {
        std::uint64_t remainder = 0;
        for (std::size_t i = limbs.size(); i-- > 0;) {
            const std::uint64_t current = remainder << 32 | limbs[i];
            limbs[i] = static_cast<std::uint32_t>(current / 1'000'000'000);
            remainder = current % 1'000'000'000;
        }
        while (!limbs.empty() && limbs.back() == 0) {
            limbs.pop_back();
        }
        for (int i = 0; i < 9; ++i, remainder /= 10) {
            reversed += static_cast<char>('0' + remainder % 10);
        }
    }
    reversed.erase(reversed.find_last_not_of('0') + 1);
    return {reversed.rbegin(), reversed.rend()};
}

// Only for values outside the 64-bit range, so never for zero.
Big makeBig(const detail::NumberText& number) {
    const std::string_view significant = detail::withoutLeadingZeros(number.digits);
    std::string converted;
    std::string_view whole = significant;  // the integer, or its decimal significand
    if (number.form != detail::NumberText::Form::decimal) {
        converted = binaryToDecimal(significant, detail::bitsPerDigit(number));
        whole = converted;
    }
    Big big;
    big.negative = number.negative;
    big.digits = whole.substr(0, whole.find_last_not_of('0') + 1);
    // A decimal's exponent adds to its digit count; hex and octal have none.
    big.length = addDecimal(detail::withoutLeadingZeros(number.exponent), whole.size());
    return big;
}

// -1, 0, 1: a big negative, any 64-bit value, a big positive.
int side(const Big* big) {
    if (!big) {
        return 0;
    }
    return big->negative ? -1 : 1;
}

std::strong_ordering compareMagnitude(const Big& a, const Big& b) {
    if (const auto byLength = a.length.size() <=> b.length.size(); byLength != 0) {
        return byLength;
    }
    if (const auto byLength = a.length <=> b.length; byLength != 0) {
        return byLength;
    }
    return a.digits <=> b.digits;  // no trailing zeros: a proper prefix is the smaller
}

}  // namespace

std::optional<SpotId> SpotId::parse(std::string_view cell) {
    std::int64_t value = 0;
    if (detail::wholeNumber(cell, true, value)) return SpotId(value);
    // Rare: no whole number, or one beyond 64 bits.
    const auto number = detail::scanNumber(cell, true);
    if (!number || !detail::isWholeForm(*number)) return std::nullopt;
    return SpotId(new Big(makeBig(*number)), TakeBig{});
}

void SpotId::retain(const Big* big) {
    if (big) ++big->references;
}

void SpotId::releaseBig(const Big* big) {
    if (--big->references == 0) delete big;
}

std::strong_ordering SpotId::compareLarge(const SpotId& a, const SpotId& b) {
    const int sideA = side(a.big_);
    const int sideB = side(b.big_);
    if (sideA != sideB) {
        return sideA <=> sideB;
    }
    const auto magnitude = compareMagnitude(*a.big_, *b.big_);
    return a.big_->negative ? 0 <=> magnitude : magnitude;
}

std::string SpotId::decimal() const {
    if (!big_) {
        return std::to_string(small_);
    }
    std::size_t length = 0;
    const auto [end, error] = std::from_chars(big_->length.data(), big_->length.data() + big_->length.size(), length);
    if (error != std::errc{} || length >= std::string().max_size()) {
        throw std::length_error("spot id too long to write out");
    }
    std::string out = big_->negative ? "-" : "";
    out += big_->digits;
    out.append(length - big_->digits.size(), '0');
    return out;
}

std::string textForm(const SpotId& id) {
    const std::string digits = id.decimal();
    return digits.front() == '-' ? "SpotId (" + digits + ")" : "SpotId " + digits;
}

}  // namespace core
