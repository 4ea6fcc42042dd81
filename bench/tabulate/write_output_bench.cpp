// Throughput of writing the summary table: one group's rows rendered from
// its attribute maps into the output buffer and written to /dev/null. The
// issue's shape: 20 sample names (4 + 60 + 380 cells per line) and 20,000
// reference sequences; values shaped like real test results (means with 4
// decimals, differences of them, p-values with 6 significant digits).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <fcntl.h>
#include <random>
#include <string>
#include <unistd.h>

#include "tabulate/table.hpp"

namespace {

constexpr std::size_t kSamples = 20;
constexpr std::size_t kRefSeqs = 20000;

tabulate::Layout makeLayout() {
    tabulate::Layout layout;
    for (std::size_t i = 0; i < kSamples; ++i) layout.sampleNames.push_back("S" + std::to_string(10 + i));
    layout.columnPairs = tabulate::columnPairs(layout.sampleNames);
    for (std::size_t i = 0; i < kRefSeqs; ++i) layout.rowRefSeqs.emplace_back("NM_" + std::to_string(100000 + i));
    return layout;
}

// Every sample filled; `pairs` of the column pairs filled (19: a chain of
// comparisons through all samples; 190: every pair compared).
struct Group {
    tabulate::Layout layout = makeLayout();
    std::vector<core::MfrGeneId> geneIds;
    tabulate::TestAttrMaps maps;

    explicit Group(std::size_t pairs) {
        std::mt19937_64 rng(0x5eed);
        std::normal_distribution<double> mean(7.0, 2.0), shift(0.0, 0.4);
        std::uniform_real_distribution<double> unit(0.0, 1.0);
        const auto round4 = [](double x) { return std::round(x * 1e4) / 1e4; };
        const auto sig6 = [](double x) { return std::stod(std::to_string(x).substr(0, 8)); };
        std::vector<std::size_t> samples(kSamples), pairColumns;
        for (std::size_t i = 0; i < kSamples; ++i) samples[i] = i;
        for (std::size_t p = 0; p < pairs; ++p) pairColumns.push_back(p * layout.columnPairs.size() / pairs);
        for (std::size_t r = 0; r < kRefSeqs; ++r) geneIds.emplace_back(std::to_string(10000 + r) + "_at");
        maps.refSeqMfrGeneIds.resize(kRefSeqs);
        maps.refSeqSTAttrs.reset(kRefSeqs, kSamples, samples);
        maps.refSeqSPTAttrs.reset(kRefSeqs, layout.columnPairs.size(), pairColumns);
        for (std::size_t r = 0; r < kRefSeqs; ++r) {
            maps.refSeqMfrGeneIds[r] = &geneIds[r];
            for (const std::size_t x : samples) {
                maps.refSeqSTAttrs.store(
                    r, x, {round4(mean(rng)), 18 + static_cast<int>(unit(rng) * 4), static_cast<int>(unit(rng) * 20)});
            }
            for (const std::size_t p : pairColumns) {
                const double m1 = round4(mean(rng));
                maps.refSeqSPTAttrs.store(r, p, {m1 - round4(m1 + shift(rng)), sig6(std::pow(unit(rng), 3))});
            }
        }
    }
};

void writeGroup(benchmark::State& state) {
    const Group group(static_cast<std::size_t>(state.range(0)));
    const int fd = ::open("/dev/null", O_WRONLY);
    core::Writer out(fd, "/dev/null", 1 << 18);
    const core::Exp exp("HG1_site0");
    const core::NormMethod normMethod("norm0");
    core::ThreadPool oneJob(1);  // the one-core rate
    // The size of one group's rows, from one write to a scratch file.
    std::FILE* scratch = std::tmpfile();
    core::Writer sized(::fileno(scratch), "scratch", 1 << 18);
    tabulate::writeOutput(sized, group.layout, exp, normMethod, group.maps, oneJob);
    sized.flush();
    const auto bytes = static_cast<std::size_t>(::lseek(::fileno(scratch), 0, SEEK_CUR));
    std::fclose(scratch);
    for (auto _ : state) {
        tabulate::writeOutput(out, group.layout, exp, normMethod, group.maps, oneJob);
        out.flush();
    }
    ::close(fd);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
    state.counters["rows/s"] =
        benchmark::Counter(static_cast<double>(state.iterations() * kRefSeqs), benchmark::Counter::kIsRate);
    state.counters["bytes/row"] = static_cast<double>(bytes) / kRefSeqs;
}

BENCHMARK(writeGroup)->Arg(19)->Arg(190)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
