// Reading a test result file: parse a generated 50,000-row file and touch
// the fields a concord run reads most (spot id, p-value, both means).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "core/test_result.hpp"
#include "core/tool_main.hpp"

namespace {

// Writes the file once per process; rows look like a real results table.
const std::string& resultFile() {
    static const std::string path = [] {
        const std::string file = (std::filesystem::temp_directory_path() / "test_result_bench.tsv").string();
        std::mt19937_64 rng(42);
        std::uniform_real_distribution<double> level(4.0, 13.0), diff(-2.0, 2.0), logP(-12.0, 0.0);
        std::ofstream out(file);
        out << "GenBank\tProbeSet\tEntrez\tChr\tSymbol\tClone\tBand\tTitle\tSpotId\tPValue\tT\tAdjP\tMeanInt\t"
               "Flags1\tFlags2\tMean1\tMean2\tCount1\tCount2\n";
        char line[512];
        for (int s = 1; s <= 50000; ++s) {
            const double base = level(rng), d = diff(rng);
            std::snprintf(line, sizeof line,
                          "AF%06d\t%d_at\t%d\tchr%d\tGENE%d\t\tq%d\tgene "
                          "%d\t%d\t%.6g\t%.4f\t%.6g\t%.2f\t0\t1\t%.6f\t%.6f\t10\t10\n",
                          s, s, 1000 + s, s % 22 + 1, s, s % 40, s, s, std::pow(10.0, logP(rng)), d * 4, 0.5,
                          std::exp2(base), base + d / 2, base - d / 2);
            out << line;
        }
        return file;
    }();
    return path;
}

// `prefetch` 0: every field converted on first use; else the fields the
// tools name, converted as the rows are read.
void BM_ReadTestResults(benchmark::State& state) {
    const std::string& path = resultFile();
    const auto bytes = static_cast<std::int64_t>(std::filesystem::file_size(path));
    const core::Platform platform("P1");
    const unsigned prefetch =
        state.range(0) == 0 ? core::kPrefetchNone : core::kPrefetchSpotId | core::kPrefetchPVal | core::kPrefetchMeans;
    for (auto _ : state) {
        const core::ReadResults read = core::readTestResults(platform, path, prefetch);
        double sum = 0;
        for (const core::TestResult* t : read.tests) {
            sum += static_cast<double>(t->spotId() < core::SpotId(25000)) + t->pVal().value_or(0) +
                   t->meanGrp1().value_or(0) + t->meanGrp2().value_or(0);
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(state.iterations() * bytes);
}
BENCHMARK(BM_ReadTestResults)->ArgName("prefetch")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

// As in the tools: freed file buffers stay in the heap for the next read.
int main(int argc, char** argv) {
    core::keepLargeBuffersInHeap();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
