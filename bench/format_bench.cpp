// formatReal against std::to_chars's shortest form on the same doubles, the
// exact reference for scale, and formatInt against std::to_chars. The
// "fallback%" counter is how often formatReal left the fast digits.
#include <benchmark/benchmark.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "core/format.hpp"
#include "tests/core/format_cases.hpp"

namespace {

using format_cases::Family;

// 65536 finite doubles of one family, drawn once per family.
const std::vector<double>& doubles(Family family) {
    // One cached set per family, indexed by the enum's integer value; the first call for a family
    // fills it and later calls return it unchanged.
    static std::vector<double> sets[8];
    std::vector<double>& set = sets[static_cast<int>(family)];
    if (set.empty()) {
        // A fixed seed of 42 gives each family the same doubles on every run.
        format_cases::Generator generator(42);
        // Non-finite draws are skipped, so a family may take more than 65536 draws to fill.
        while (set.size() < 65536) {
            const double value = generator.next(family);
            if (std::isfinite(value)) {
                set.push_back(value);
            }
        }
    }
    return set;
}

// Percentage of the values for which fallbackOf reports the fallback taken; computed outside the
// timed loop.
double fallbackPercent(const std::vector<double>& values) {
    long taken = 0;
    for (const double value : values) {
        taken += format_cases::fallbackOf(value).taken;
    }
    return 100.0 * static_cast<double>(taken) / static_cast<double>(values.size());
}

// Writes the values in turn (their count is a power of two) into a buffer of `Room` bytes.
template <std::size_t Room, class Value, class Write>
void runOver(benchmark::State& state, const std::vector<Value>& values, Write write) {
    char out[Room];
    std::size_t i = 0;
    for (auto _ : state) {
        char* end = write(values[i], out);
        benchmark::DoNotOptimize(end);
        benchmark::ClobberMemory();
        // The mask wraps i only because the count is a power of two: 65536 − 1 = 0xFFFF.
        i = (i + 1) & (values.size() - 1);
    }
    // Each iteration writes exactly one value.
    state.SetItemsProcessed(state.iterations());
}

template <class Write>
void run(benchmark::State& state, Family family, Write write) {
    // All three real writers share one buffer size, kMaxRealChars.
    runOver<core::kMaxRealChars>(state, doubles(family), write);
}

void formatReal(benchmark::State& state, Family family) {
    run(state, family, [](double value, char* out) { return core::formatReal(value, out); });
    // Set after timing so the fallback scan does not count against the formatting rate.
    state.counters["fallback%"] = fallbackPercent(doubles(family));
}

void toChars(benchmark::State& state, Family family) {
    // to_chars with no format argument writes the shortest form that reads back to the same
    // double.
    run(state, family,
        [](double value, char* out) { return std::to_chars(out, out + core::kMaxRealChars, value).ptr; });
}

void formatRealExact(benchmark::State& state, Family family) {
    // The exact-digit path, timed as the reference; it is registered only for random_bits and
    // measured.
    run(state, family,
        [](double value, char* out) { return core::detail::writeReal(value, out, core::detail::exactDigits); });
}

std::vector<long long> integers() {
    std::mt19937_64 rng(42);
    std::vector<long long> values(65536);
    for (long long& value : values) {
        // The first rng() gives the bits and the second a shift of 0 to 63, so magnitudes range
        // from full 64-bit down to 0 or −1.
        value = static_cast<long long>(rng()) >> (rng() % 64);  // every magnitude
    }
    return values;
}

template <class Write>
void runInt(benchmark::State& state, Write write) {
    // Built once and shared by formatInt and toCharsInt, so both see the same integers.
    static const std::vector<long long> values = integers();
    runOver<core::kMaxIntChars>(state, values, write);
}

void formatInt(benchmark::State& state) {
    runInt(state, [](long long value, char* out) { return core::formatInt(value, out); });
}

void toCharsInt(benchmark::State& state) {
    runInt(state, [](long long value, char* out) { return std::to_chars(out, out + core::kMaxIntChars, value).ptr; });
}

BENCHMARK_CAPTURE(formatReal, random_bits, Family::randomBits);
BENCHMARK_CAPTURE(toChars, random_bits, Family::randomBits);
BENCHMARK_CAPTURE(formatRealExact, random_bits, Family::randomBits);
BENCHMARK_CAPTURE(formatReal, measured, Family::measured);
BENCHMARK_CAPTURE(toChars, measured, Family::measured);
BENCHMARK_CAPTURE(formatRealExact, measured, Family::measured);
BENCHMARK_CAPTURE(formatReal, short_decimal, Family::shortDecimal);
BENCHMARK_CAPTURE(toChars, short_decimal, Family::shortDecimal);
BENCHMARK_CAPTURE(formatReal, integer, Family::integer);
BENCHMARK_CAPTURE(toChars, integer, Family::integer);
BENCHMARK(formatInt);
BENCHMARK(toCharsInt);

}  // namespace

BENCHMARK_MAIN();
