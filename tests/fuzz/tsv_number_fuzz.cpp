// Fuzz target: the tab-separated reader, both kinds of toNum, the spot id
// reader and the number renderings, checked against each other. The input is
// one file's content; every cell of it is also tried as a number.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "core/failure.hpp"
#include "core/format.hpp"
#include "core/number.hpp"
#include "core/spot_id.hpp"
#include "core/tsv.hpp"
#include "fuzz_check.hpp"

namespace {

using fuzz::check;

bool isSpace(char ch) {
    const auto code = static_cast<unsigned char>(ch);
    return (code >= 9 && code <= 13) || code == 32 || code == 160;
}

bool sameReal(double a, double b) { return (std::isnan(a) && std::isnan(b)) || std::memcmp(&a, &b, sizeof a) == 0; }

// Significant digits and decimal exponent e of a rendering read as
// 0.d1...dn * 10^e ("1.0e7" is 1 digit, e = 8; "0.5" is 1 digit, e = 0).
struct Shape {
    int digits = 0;
    int exponent = 0;
};

Shape shapeOf(std::string_view text) {
    if (text.front() == '-') text.remove_prefix(1);
    const std::size_t e = text.find('e');
    const std::string_view mantissa = text.substr(0, e);
    const std::size_t point = mantissa.find('.');
    std::string digits(mantissa.substr(0, point));
    int exponent = static_cast<int>(digits.size());
    if (point != std::string_view::npos) digits += mantissa.substr(point + 1);
    if (e != std::string_view::npos) exponent = 1 + std::atoi(std::string(text.substr(e + 1)).c_str());
    const std::size_t first = digits.find_first_not_of('0');
    if (first == std::string::npos) return {0, 0};
    if (e == std::string_view::npos) exponent -= static_cast<int>(first);
    const std::size_t last = digits.find_last_not_of('0');
    return {static_cast<int>(last - first + 1), exponent};
}

// Length of the rendering of a positive value with n digits and exponent e.
std::size_t renderedLength(int n, int e) {
    if (e >= 0 && e <= 7) {
        if (e == 0) return 2 + n;
        return static_cast<std::size_t>(std::max(e, n) + 1 + (n > e ? n - e : 1));
    }
    return static_cast<std::size_t>(2 + (n > 1 ? n - 1 : 1) + 1) + core::formatInt(e - 1).size();
}

// The fewest digits n for which the nearest n-digit decimal reads back to x,
// and that decimal.
std::pair<int, std::string> shortestRoundTrip(double x) {
    char text[64];
    for (int n = 1;; ++n) {
        std::snprintf(text, sizeof text, "%.*e", n - 1, x);
        if (std::strtod(text, nullptr) == x || n == 17) return {n, text};
    }
}

// True when the decimal lies exactly halfway between x and a neighbour: the
// rendering then may not take it. Long double holds every such midpoint exactly.
bool onIntervalEnd(double x, const std::string& decimal) {
    const long double d = std::strtold(decimal.c_str(), nullptr);
    const long double below = (static_cast<long double>(x) + std::nextafter(x, 0.0)) / 2;
    const long double above = (static_cast<long double>(x) + std::nextafter(x, INFINITY)) / 2;
    return d == below || d == above;
}

void checkRendering(double value) {
    const std::string text = core::formatReal(value);
    check(text.size() < core::kMaxRealChars, "formatReal fits its buffer", text);
    check(text == core::detail::formatRealExact(value), "formatReal matches the exact reference", text);
    const std::optional<double> back = core::toNum<double>(text);
    check(back && sameReal(*back, value), "formatReal reads back to the same double", text);
    if (!std::isfinite(value) || value == 0) return;

    const double magnitude = std::fabs(value);
    const Shape shape = shapeOf(text);
    check(shape.digits >= 1 && shape.digits <= 17, "formatReal gives 1 to 17 digits", text);
    const auto [shortest, decimal] = shortestRoundTrip(magnitude);
    const Shape bound = shape.digits > shortest && onIntervalEnd(magnitude, decimal) ? shape : shapeOf(decimal);
    check(shape.digits <= bound.digits, "formatReal takes no more digits than the shortest", text);
    check(text.size() <= (value < 0) + renderedLength(bound.digits, bound.exponent),
          "formatReal is no longer than its digits and exponent need", text);
}

void checkInteger(std::string_view cell) {
    const std::optional<std::int32_t> whole = core::toNum<std::int32_t>(cell);
    if (!whole) return;
    const std::optional<double> real = core::toNum<double>(cell);
    check(real && *real == *whole, "an integer cell is the same real", cell);
    const std::string text = core::formatInt(*whole);
    check(core::toNum<std::int32_t>(text) == whole, "formatInt reads back", text);
    const std::optional<core::SpotId> id = core::SpotId::parse(cell);
    check(id && *id == core::SpotId(*whole), "an integer cell is the same spot id", cell);
}

void checkSpotId(std::string_view cell) {
    const std::optional<core::SpotId> id = core::SpotId::parse(cell);
    const bool exponent = cell.find_first_of("eE") != std::string_view::npos;
    if (!id || exponent || cell.size() > 256) return;  // keep huge expansions out
    const std::string decimal = id->decimal();
    check(core::SpotId::parse(decimal) == id, "a spot id reads back from its decimal", cell);
}

void checkCell(std::string_view cell) {
    const std::optional<double> real = core::toNum<double>(cell);
    if (real) checkRendering(*real);
    checkInteger(cell);
    checkSpotId(cell);

    // Leading white space is skipped, trailing white space is not a number,
    // and parentheses and a minus sign wrap any number.
    const std::string text(cell);
    check(!core::toNum<double>(text + " ") && !core::toNum<std::int32_t>(text + " "),
          "trailing white space gives no value", cell);
    const std::optional<double> spaced = core::toNum<double>(" \t" + text);
    check(spaced.has_value() == real.has_value() && (!real || sameReal(*spaced, *real)),
          "leading white space is skipped", cell);
    // Inside parentheses, trailing white space is no longer trailing.
    const std::optional<double> wrapped = core::toNum<double>("(" + text + ")");
    const bool spaceAtEnd = !cell.empty() && isSpace(cell.back());
    check(real ? wrapped && sameReal(*wrapped, *real) : !wrapped || spaceAtEnd, "parentheses keep the value", cell);
    const std::optional<double> negated = core::toNum<double>("-" + text);
    check(negated.has_value() == real.has_value() && (!real || sameReal(*negated, -*real)), "a minus sign negates",
          cell);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view content = fuzz::bytes(data, size);
    const bool terminated = content.empty() || content.back() == '\n';
    try {
        const core::Table table(std::string(content), "fuzz.tsv");
        check(terminated, "an unterminated file is rejected", content);
        // The rows and cells rebuild the content exactly.
        std::string rebuilt;
        for (std::size_t r = 0; r < table.rows(); ++r) {
            const core::Row row = table.row(r);
            check(row.size() >= 1, "every row has a cell");
            for (std::size_t c = 0; c < row.size(); ++c) {
                const std::string_view cell = row[c];
                check(cell.find_first_of("\t\n") == std::string_view::npos, "a cell holds no tab or newline", cell);
                rebuilt += cell;
                rebuilt += c + 1 == row.size() ? '\n' : '\t';
                checkCell(cell);
            }
        }
        check(rebuilt == content, "the table rebuilds the file", content);
    } catch (const core::Failure& failure) {
        check(!terminated, "only an unterminated file is rejected", content);
        const std::string_view message = failure.what();
        check(message.starts_with("\"fuzz.tsv\" (line ") &&
                  message.ends_with("):\nunexpected end of input\nexpecting \"\\t\" or new-line"),
              "the grammar failure names the path and position", message);
    }
    return 0;
}
