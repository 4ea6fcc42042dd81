// The spot of an array: a signed integer of unbounded magnitude, compared
// numerically, and the reader of the spot id cell.
#pragma once

#include <compare>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace core {

// Values that fit in 64 bits (all real spot ids) live inline: copying and
// comparing them costs no allocation. Larger values, which only odd cells
// such as 1e999999999 produce, are kept as sign, significant decimal digits
// and the position of the decimal point, shared and immutable, so that they
// compare numerically without ever being expanded. 16 bytes: a test result
// record holds one per row. The big values are shared by a count that is
// not atomic; the tools run on one thread.
class SpotId {
public:
    explicit SpotId(std::int64_t value) : small_(value) {}
    SpotId(const SpotId& other) : small_(other.small_), big_(other.big_) { retain(big_); }
    SpotId(SpotId&& other) noexcept : small_(other.small_), big_(std::exchange(other.big_, nullptr)) {}
    SpotId& operator=(const SpotId& other) {
        SpotId copy(other);
        swap(copy);
        return *this;
    }
    SpotId& operator=(SpotId&& other) noexcept {
        swap(other);
        return *this;
    }
    ~SpotId() { release(big_); }

    // The spot id cell: the integer form of `toNum` (decimal without fraction
    // or negative exponent, hex, octal, minus signs, parentheses), white space
    // allowed before and after, any magnitude. No value for anything else.
    // Linear in the cell's length for decimal cells; quadratic for hex and
    // octal numerals beyond 64 bits, which need converting to decimal.
    static std::optional<SpotId> parse(std::string_view cell);

    // Inline for the common 64-bit case: spot ids are compared in every set
    // and map of a pairing.
    friend bool operator==(const SpotId& a, const SpotId& b) {
        return !a.big_ && !b.big_ ? a.small_ == b.small_ : compareLarge(a, b) == 0;
    }
    friend std::strong_ordering operator<=>(const SpotId& a, const SpotId& b) {
        return !a.big_ && !b.big_ ? a.small_ <=> b.small_ : compareLarge(a, b);
    }

    // The integer in decimal, "-" for negatives. Expands a huge value in
    // full (1e999999999 gives a billion digits); throws std::length_error
    // when the expansion cannot fit in a string at all.
    std::string decimal() const;

    // The value when it fits in 64 bits (every real spot id), for hashing.
    std::optional<std::int64_t> asInt64() const { return big_ ? std::nullopt : std::optional<std::int64_t>(small_); }

    struct Big;  // outside the 64-bit range: see spot_id.cpp

private:
    static std::strong_ordering compareLarge(const SpotId& a, const SpotId& b);
    struct TakeBig {};
    SpotId(const Big* big, TakeBig) : big_(big) {}
    void swap(SpotId& other) noexcept {
        std::swap(small_, other.small_);
        std::swap(big_, other.big_);
    }
    static void retain(const Big* big);
    static void release(const Big* big) {
        if (big) releaseBig(big);
    }
    static void releaseBig(const Big* big);

    std::int64_t small_ = 0;  // the value, when big_ is null
    const Big* big_ = nullptr;  // counted: every SpotId holding it is one reference
};
static_assert(sizeof(SpotId) == 16);

// "SpotId 17", "SpotId (-3)".
std::string textForm(const SpotId& id);

}  // namespace core
