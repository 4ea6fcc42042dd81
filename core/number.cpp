// Reading numbers out of cells, in tiers, each taking what the one before
// leaves:
//  0. in a file's buffer, the commonest cells ([-]digits[.digits], counts
//     of a digit or two) read where they stand (separatedReal/Int).
//  1. plain decimals ([-]digits[.digits][e[+-]digits], at most 19
//     significant digits), scanned in one pass: reals by Clinger's exact
//     product, integers by a range check (counts of up to 9 bare digits
//     even before the scan). Almost every cell ends here.
//  2. the whole grammar, checked by hand (white space, parentheses, minus
//     signs, hex, octal, the words): hex and octal by our own rounding,
//     integers by the range check.
//  3. Rare: the remaining real decimals (more than 19 significant digits, a
//     power of ten beyond 22, or odd dress such as parentheses) by
//     std::from_chars on a bounded normalised copy.
#include "core/number.hpp"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <iterator>
#include <limits>

namespace core {
namespace detail {
namespace {

bool isSpace(char c) {
    const auto code = static_cast<unsigned char>(c);
    return (code >= 9 && code <= 13) || code == 32 || code == 160;
}

// The value of a digit of the given base, or -1.
int digitValue(char c, unsigned base) {
    const int value = hexDigitValue(c);
    return value < static_cast<int>(base) ? value : -1;
}

// The longest prefix of `text` made of digits of `base`.
std::string_view digitRun(std::string_view text, unsigned base) {
    std::size_t n = 0;
    if (base == 10) {  // the hot case, without the letter tests
        while (n < text.size() && static_cast<unsigned char>(text[n] - '0') < 10) {
            ++n;
        }
    } else {
        while (n < text.size() && digitValue(text[n], base) >= 0) {
            ++n;
        }
    }
    return text.substr(0, n);
}

// Reads one unsigned number at `text`'s start into `number`; returns the
// count of characters used, 0 when there is none.
std::size_t scanUnsigned(std::string_view text, NumberText& number) {
    using Form = NumberText::Form;
    if (text.empty()) {
        return 0;
    }
    if (text[0] == 'N' || text[0] == 'I') {
        const std::string_view word = text[0] == 'N' ? "NaN" : "Infinity";
        number.form = text[0] == 'N' ? Form::notANumber : Form::infinity;
        return text.starts_with(word) ? word.size() : 0;
    }
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X' || text[1] == 'o' || text[1] == 'O')) {
        const bool hex = text[1] == 'x' || text[1] == 'X';
        number.form = hex ? Form::hexadecimal : Form::octal;
        number.digits = digitRun(text.substr(2), hex ? 16 : 8);
        return number.digits.empty() ? 0 : 2 + number.digits.size();
    }
    number.form = Form::decimal;
    number.digits = digitRun(text, 10);
    std::size_t used = number.digits.size();
    if (used == 0) {
        return 0;
    }
    if (used < text.size() && text[used] == '.') {
        number.fraction = digitRun(text.substr(used + 1), 10);
        if (number.fraction.empty()) {
            return 0;
        }
        used += 1 + number.fraction.size();
    }
    if (used < text.size() && (text[used] == 'e' || text[used] == 'E')) {
        std::size_t at = used + 1;
        if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
            number.exponentNegative = text[at] == '-';
            ++at;
        }
        number.exponent = digitRun(text.substr(at), 10);
        if (number.exponent.empty()) {
            return 0;
        }
        used = at + number.exponent.size();
    }
    return used;
}

// The exponent's value, saturated at +/-10^18: far beyond any exponent
// that matters, and far beyond any cell's length, so sums with digit counts
// keep their sign and never overflow.
std::int64_t exponentValue(const NumberText& number) {
    constexpr std::int64_t limit = 1'000'000'000'000'000'000;
    const std::string_view digits = withoutLeadingZeros(number.exponent);
    std::int64_t value = limit;
    if (digits.size() <= 18) {
        value = 0;
        for (const char c : digits) {
            value = value * 10 + (c - '0');
        }
    }
    return number.exponentNegative ? -value : value;
}

// The rare tier, every decimal the plain scan leaves. The value is 0.DIGITS x 10^point. Past
// the range limits the answer is known without converting; otherwise
// std::from_chars (correctly rounded) reads a copy cut to 800 significant
// digits, with a final 1 standing for any non-zero digit cut off. Every
// rounding boundary of a double (a midpoint between neighbours, or the
// overflow threshold) has at most 767 significant digits, so the cut never
// moves the value across one: the copy rounds exactly as the whole text.
double generalDecimal(const NumberText& number) {
    constexpr std::size_t maxDigits = 800;
    std::string_view head = number.digits;
    std::string_view tail = number.fraction;
    std::int64_t point = exponentValue(number);
    const std::size_t firstWhole = head.find_first_not_of('0');
    if (firstWhole != std::string_view::npos) {
        head.remove_prefix(firstWhole);
        point += static_cast<std::int64_t>(head.size());
    } else {
        const std::size_t firstFraction = tail.find_first_not_of('0');
        if (firstFraction == std::string_view::npos) {
            return 0.0;
        }
        head = tail.substr(firstFraction);
        tail = {};
        point -= static_cast<std::int64_t>(firstFraction);
    }
    // 10^(point-1) <= value < 10^point; doubles end near 1.8e308 and 2.5e-324.
    if (point > 310) {
        return std::numeric_limits<double>::infinity();
    }
    if (point < -330) {
        return 0.0;
    }
    char buffer[maxDigits + 1 + 24];
    std::size_t used = 0;
    for (std::string_view* part : {&head, &tail}) {
        const std::size_t take = std::min(part->size(), maxDigits - used);
        part->copy(buffer + used, take);
        used += take;
        part->remove_prefix(take);
    }
    if (head.find_first_not_of('0') != std::string_view::npos ||
        tail.find_first_not_of('0') != std::string_view::npos) {
        buffer[used++] = '1';
    }
    const std::int64_t power = point - static_cast<std::int64_t>(used);  // the copy is an integer times 10^power
    buffer[used++] = 'e';
    const auto written = std::to_chars(buffer + used, std::end(buffer), power);
    double value = 0.0;
    const auto [end, error] = std::from_chars(buffer, written.ptr, value);
    if (error == std::errc::result_out_of_range) {
        // Only a result of infinity or zero is reported so: which one
        // follows from the magnitude.
        value = point > 0 ? std::numeric_limits<double>::infinity() : 0.0;
    }
    return value;
}

// Hex and octal: the leading 64 bits, a sticky bit for any non-zero bit
// beyond them, then round half to even at 53 bits. No digit string is too
// long; ldexp gives infinity past the range.
double binaryToDouble(std::string_view digits, unsigned bits) {
    const unsigned base = 1U << bits;
    digits = withoutLeadingZeros(digits);
    if (digits.empty()) {
        return 0.0;
    }
    auto accumulator = static_cast<std::uint64_t>(digitValue(digits[0], base));
    unsigned accumulated = static_cast<unsigned>(std::bit_width(accumulator));
    std::size_t next = 1;
    for (; next < digits.size() && accumulated + bits <= 64; ++next) {
        accumulator = accumulator << bits | static_cast<std::uint64_t>(digitValue(digits[next], base));
        accumulated += bits;
    }
    if (accumulated <= 53) {
        return static_cast<double>(accumulator);  // every digit was taken: exact
    }
    const std::string_view rest = digits.substr(next);
    const bool sticky = rest.find_first_not_of('0') != std::string_view::npos;
    const unsigned shift = accumulated - 53;
    std::uint64_t mantissa = accumulator >> shift;
    const std::uint64_t dropped = accumulator & ((std::uint64_t{1} << shift) - 1);
    const std::uint64_t half = std::uint64_t{1} << (shift - 1);
    if (dropped > half || (dropped == half && (sticky || (mantissa & 1) != 0))) {
        ++mantissa;
    }
    const std::size_t scale = shift + bits * rest.size();
    if (scale > 2000) {
        return std::numeric_limits<double>::infinity();
    }
    return std::ldexp(static_cast<double>(mantissa), static_cast<int>(scale));
}

double unsignedValue(const NumberText& number) {
    using Form = NumberText::Form;
    switch (number.form) {
        case Form::notANumber:
            return std::numeric_limits<double>::quiet_NaN();
        case Form::infinity:
            return std::numeric_limits<double>::infinity();
        case Form::hexadecimal:
        case Form::octal:
            return binaryToDouble(number.digits, bitsPerDigit(number));
        case Form::decimal:
            break;
    }
    return generalDecimal(number);
}

// Clinger: digits of at most 2^53 and a power of ten of at most 22 are both
// exact doubles, so one correctly rounded multiplication or division gives
// the nearest double.
std::optional<double> exactDecimal(const PlainDecimal& d) {
    const auto& kPowers = kExactPowersOfTen;
    if (d.digits > (std::uint64_t{1} << 53) || d.exponent < -22 || d.exponent > 22) return std::nullopt;
    const auto m = static_cast<double>(d.digits);
    const double magnitude = d.exponent < 0 ? m / kPowers[-d.exponent] : m * kPowers[d.exponent];
    return d.negative ? -magnitude : magnitude;
}

}  // namespace

std::string_view withoutLeadingZeros(std::string_view digits) {
    const std::size_t first = digits.find_first_not_of('0');
    return first == std::string_view::npos ? std::string_view{} : digits.substr(first);
}

unsigned bitsPerDigit(const NumberText& number) { return number.form == NumberText::Form::hexadecimal ? 4 : 3; }

int hexDigitValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

std::optional<NumberText> scanNumber(std::string_view cell, bool trailingSpace) {
    NumberText number;
    std::size_t at = 0;
    const auto skipSpace = [&] {
        while (at < cell.size() && isSpace(cell[at])) {
            ++at;
        }
    };
    // Opening parentheses and minus signs all come before the unsigned
    // number, closing parentheses after it: counting them replaces recursion,
    // so no nesting depth can exhaust the stack.
    std::size_t open = 0;
    for (;; ++at) {
        skipSpace();
        if (at == cell.size()) {
            return std::nullopt;
        }
        if (cell[at] == '(') {
            ++open;
        } else if (cell[at] == '-') {
            number.negative = !number.negative;
        } else {
            break;
        }
    }
    const std::size_t used = scanUnsigned(cell.substr(at), number);
    if (used == 0) {
        return std::nullopt;
    }
    at += used;
    for (; open > 0; --open, ++at) {
        skipSpace();
        if (at == cell.size() || cell[at] != ')') {
            return std::nullopt;
        }
    }
    if (trailingSpace) {
        skipSpace();
    }
    if (at != cell.size()) {
        return std::nullopt;
    }
    return number;
}

bool isWholeForm(const NumberText& number) {
    using Form = NumberText::Form;
    switch (number.form) {
        case Form::hexadecimal:
        case Form::octal:
            return true;
        case Form::decimal:
            // e-0 has a minus sign but no negative value: 12e-0 is 12.
            return number.fraction.empty() &&
                   (!number.exponentNegative || withoutLeadingZeros(number.exponent).empty());
        case Form::notANumber:
        case Form::infinity:
            break;
    }
    return false;
}

std::optional<std::uint64_t> wholeMagnitude(const NumberText& number) {
    if (!isWholeForm(number)) {
        return std::nullopt;
    }
    const std::string_view digits = withoutLeadingZeros(number.digits);
    if (digits.empty()) {
        return 0;  // whatever the exponent: 0e999999999 is 0
    }
    std::uint64_t value = 0;
    if (number.form == NumberText::Form::decimal) {
        // 2^64 has 20 digits: a longer number cannot fit.
        const std::int64_t power = exponentValue(number);
        if (power + static_cast<std::int64_t>(digits.size()) > 20) {
            return std::nullopt;
        }
        for (const char c : digits) {
            if (__builtin_mul_overflow(value, 10U, &value) || __builtin_add_overflow(value, c - '0', &value)) {
                return std::nullopt;
            }
        }
        for (std::int64_t i = 0; i < power; ++i) {
            if (__builtin_mul_overflow(value, 10U, &value)) {
                return std::nullopt;
            }
        }
        return value;
    }
    const unsigned bits = bitsPerDigit(number);
    const unsigned base = 1U << bits;
    const auto first = static_cast<std::uint64_t>(digitValue(digits[0], base));
    if (static_cast<std::size_t>(std::bit_width(first)) + bits * (digits.size() - 1) > 64) {
        return std::nullopt;
    }
    for (const char c : digits) {
        value = value << bits | static_cast<std::uint64_t>(digitValue(c, base));
    }
    return value;
}

bool realTakesSlowPath(std::string_view cell) {
    if (const auto plain = scanPlainDecimal(cell); plain && exactDecimal(*plain)) return false;
    const auto number = scanNumber(cell, false);
    return number && number->form == NumberText::Form::decimal;
}

std::optional<PlainDecimal> scanPlainDecimal(std::string_view cell) {
    PlainDecimal d;
    const char* p = cell.data();
    const char* const end = p + cell.size();
    const auto isDigit = [](char c) { return static_cast<unsigned char>(c - '0') < 10; };
    if (p != end && *p == '-') {
        d.negative = true;
        ++p;
    }
    // Leading zeros of the integer part carry no digit.
    const char* const integerStart = p;
    while (p != end && *p == '0') ++p;
    const char* const significantStart = p;
    while (p != end && isDigit(*p)) d.digits = d.digits * 10 + static_cast<std::uint64_t>(*p++ - '0');
    if (p == integerStart) return std::nullopt;
    auto significant = p - significantStart;
    if (p != end && *p == '.') {
        ++p;
        d.whole = false;
        const char* const fractionStart = p;
        if (significant == 0) {  // 0.000ddd: zeros after the point only move the point
            while (p != end && *p == '0') ++p;
        }
        const char* const fractionDigits = p;
        while (p != end && isDigit(*p)) d.digits = d.digits * 10 + static_cast<std::uint64_t>(*p++ - '0');
        if (p == fractionStart) return std::nullopt;
        significant += p - fractionDigits;
        d.exponent = -static_cast<int>(std::min<std::ptrdiff_t>(p - fractionStart, 100000));
    }
    // More than 19 digits may have overflowed: the general path reads them.
    if (significant > 19) return std::nullopt;
    if (p != end && (*p == 'e' || *p == 'E')) {
        ++p;
        d.whole = false;
        bool negativeExponent = false;
        if (p != end && (*p == '+' || *p == '-')) negativeExponent = *p++ == '-';
        const char* const exponentStart = p;
        int e = 0;
        for (; p != end && isDigit(*p); ++p) {
            if (p - exponentStart >= 4) return std::nullopt;
            e = e * 10 + (*p - '0');
        }
        if (p == exponentStart) return std::nullopt;
        d.exponent += negativeExponent ? -e : e;
    }
    if (p != end) return std::nullopt;
    return d;
}

template <class Int>
bool wholeNumberGeneral(std::string_view cell, bool trailingSpace, Int& value) {
    const auto number = scanNumber(cell, trailingSpace);
    if (!number || !isWholeForm(*number)) return false;
    const auto magnitude = wholeMagnitude(*number);
    if (!magnitude || !fits<Int>(number->negative, *magnitude)) return false;
    value = toSigned<Int>(number->negative, *magnitude);
    return true;
}

template bool wholeNumberGeneral(std::string_view, bool, std::int32_t&);
template bool wholeNumberGeneral(std::string_view, bool, std::int64_t&);

}  // namespace detail

// Flattened: scanning and the fast tier inline into one function, which
// takes about a third off the cost of a typical cell.
template <>
[[gnu::flatten]] std::optional<double> toNum<double>(std::string_view cell) {
    if (const auto plain = detail::scanPlainDecimal(cell)) {
        if (const auto value = detail::exactDecimal(*plain)) return value;
    }
    const auto number = detail::scanNumber(cell, false);
    if (!number) {
        return std::nullopt;
    }
    const double value = detail::unsignedValue(*number);
    return number->negative ? -value : value;
}

template <>
[[gnu::flatten]] std::optional<std::int32_t> toNum<std::int32_t>(std::string_view cell) {
    // Counts and flags are a digit or two: read those without the scanner.
    if (!cell.empty() && cell.size() <= 9) {
        std::int32_t value = 0;
        for (const char c : cell) {
            const auto digit = static_cast<unsigned char>(c - '0');
            if (digit > 9) goto general;
            value = value * 10 + digit;
        }
        return value;
    }
general:
    std::int32_t value = 0;
    if (detail::wholeNumber(cell, false, value)) return value;
    return std::nullopt;
}

}  // namespace core
