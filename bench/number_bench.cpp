// Throughput of toNum and SpotId::parse on cells shaped like those of test
// result files, generated here from a fixed seed.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "core/number.hpp"
#include "core/spot_id.hpp"

namespace {

constexpr std::size_t cellCount = 1 << 14;

template <class Make>
std::vector<std::string> makeCells(Make make) {
    std::mt19937_64 random(0x5eed);
    std::vector<std::string> cells;
    cells.reserve(cellCount);
    for (std::size_t i = 0; i < cellCount; ++i) {
        cells.push_back(make(random));
    }
    return cells;
}

std::string printed(const char* format, double value) {
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// p-values, t statistics and means as statistics packages write them: short
// forms, 15 significant digits, and a few "NA" and empty cells.
std::vector<std::string> realCells() {
    return makeCells([](std::mt19937_64& random) -> std::string {
        const double u = std::uniform_real_distribution<double>(0, 1)(random);
        switch (random() % 8) {
            case 0:
                return printed("%.4g", u * u * u * u);  // p-value, short: 1.234e-05
            case 1:
                return printed("%.15g", u * u * u * u);  // p-value, full precision
            case 2:
                return printed("%.6f", 4 + 10 * u);  // mean: 7.891234
            case 3:
                return printed("%.15g", 4 + 10 * u);  // mean, full precision
            case 4:
                return printed("%.3f", 20 * u - 10);  // t statistic
            case 5:
                return printed("%.15g", 20 * u - 10);
            case 6:
                return "NA";
            default:
                return "";
        }
    });
}

std::vector<std::string> countCells() {
    return makeCells([](std::mt19937_64& random) -> std::string {
        const auto n = random() % 16;
        return n == 15 ? "NA" : std::to_string(n);
    });
}

std::vector<std::string> spotIdCells() {
    return makeCells([](std::mt19937_64& random) { return std::to_string(1 + random() % 60000); });
}

// Decimals beyond the exact small-number path: 17 to 25 digits.
std::vector<std::string> longRealCells() {
    return makeCells([](std::mt19937_64& random) {
        std::string cell = "0.";
        for (std::size_t i = 0, n = 17 + random() % 9; i < n; ++i) {
            cell += static_cast<char>('0' + random() % 10);
        }
        return cell + "e-" + std::to_string(random() % 300);
    });
}

template <class Convert>
void run(benchmark::State& state, const std::vector<std::string>& cells, Convert convert) {
    std::size_t bytes = 0;
    for (const std::string& cell : cells) {
        bytes += cell.size() + 1;  // and its tab
    }
    for (auto _ : state) {
        for (const std::string& cell : cells) {
            benchmark::DoNotOptimize(convert(cell));
        }
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * cells.size()));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}

// How often the real conversion leaves its fast tier on these cells.
void countSlowPath(benchmark::State& state, const std::vector<std::string>& cells) {
    std::size_t slow = 0;
    for (const std::string& cell : cells) {
        slow += core::detail::realTakesSlowPath(cell) ? 1 : 0;
    }
    state.counters["slow_path_share"] = static_cast<double>(slow) / static_cast<double>(cells.size());
}

void toNumRealTypical(benchmark::State& state) {
    const auto cells = realCells();
    run(state, cells, [](const std::string& cell) { return core::toNum<double>(cell); });
    countSlowPath(state, cells);
}

// The same cells through std::from_chars alone (which checks no grammar of
// ours): the yardstick for the ratio in RESULTS.md.
void fromCharsTypical(benchmark::State& state) {
    run(state, realCells(), [](const std::string& cell) {
        double value = 0.0;
        std::from_chars(cell.data(), cell.data() + cell.size(), value);
        return value;
    });
}

void toNumRealLongDigits(benchmark::State& state) {
    const auto cells = longRealCells();
    run(state, cells, [](const std::string& cell) { return core::toNum<double>(cell); });
    countSlowPath(state, cells);
}

void toNumIntCounts(benchmark::State& state) {
    run(state, countCells(), [](const std::string& cell) { return core::toNum<std::int32_t>(cell); });
}

void spotIdParse(benchmark::State& state) {
    run(state, spotIdCells(), [](const std::string& cell) { return core::SpotId::parse(cell); });
}

// Sorting is what the tools do with spot ids after reading them.
void spotIdSort(benchmark::State& state) {
    std::vector<core::SpotId> ids;
    for (const std::string& cell : spotIdCells()) {
        ids.push_back(*core::SpotId::parse(cell));
    }
    for (auto _ : state) {
        auto copy = ids;
        std::sort(copy.begin(), copy.end());
        benchmark::DoNotOptimize(copy.data());
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * ids.size()));
}

BENCHMARK(toNumRealTypical);
BENCHMARK(fromCharsTypical);
BENCHMARK(toNumRealLongDigits);
BENCHMARK(toNumIntCounts);
BENCHMARK(spotIdParse);
BENCHMARK(spotIdSort);

}  // namespace

BENCHMARK_MAIN();
