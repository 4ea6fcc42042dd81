// The whole table of seeded random trees against a plain reading of the
// rules: ordered maps filled record by record in the order readTestResults
// gives, each store replacing the last, and every number through
// core::formatReal. The tool files rows into blocks in the order files list
// them, finds gene ids by file position and renders short reals its own way;
// the trees mix files that share their row order with files that do not,
// repeated and unmapped ids, ids too long to be remembered, ids of two
// reference sequences, both directions of a pair and a sample compared with
// itself, and run several groups, and several trees, through one set of maps.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "core/catalogue.hpp"
#include "core/format.hpp"
#include "core/refseq_mapping.hpp"
#include "core/test_filters.hpp"
#include "core/test_result.hpp"
#include "tabulate/attr_maps.hpp"
#include "tabulate/run.hpp"
#include "tabulate/table.hpp"
#include "tests/core/test_util.hpp"

namespace tabulate {
namespace {

using testutil::ScratchDir;

std::string realCell(double value) { return value ? core::formatReal(value) : ""; }

std::string optionalReal(const std::optional<double>& value) { return value ? core::formatReal(*value) : ""; }

std::string optionalInt(const std::optional<std::int32_t>& value) { return value ? core::formatInt(*value) : ""; }

// The table by the rules, with the tool's layout (not what this test checks).
std::string plainTable(const std::string& mappingPath, const std::string& treePath) {
    const core::MfrRefSeqsMap mapping = core::readMfrRefSeqsMapping(mappingPath);
    const core::Catalogue catalogue = core::loadSampleComparisons(treePath);
    const Layout layout = makeLayout(catalogue, mapping);
    std::string table = testutil::captured([&](core::Writer& out) { writeColumnNames(out, layout); });
    for (const auto& [key, group] : core::sampleComparisonsByExpNormMethod(catalogue)) {
        std::map<core::RefSeq, std::string> geneIds;
        std::map<std::pair<core::RefSeq, std::string>, std::string> samples;
        std::map<std::pair<core::RefSeq, core::SamplePair>, std::string> pairs;
        for (const core::SampleComparison& c : group) {
            const auto& [a, b] = c.scSamplePair;
            const bool canonical = isCanonicalSamplePair(c.scSamplePair);
            const core::SamplePair filing = canonical ? c.scSamplePair : reverseSamplePair(c.scSamplePair);
            const core::Platform platform = core::platformFromExp(c.scExp);
            const core::ReadResults read = core::readTestResults(platform, c.scFilePath);
            for (const core::TestResult* t : read.tests) {
                const core::SpotGeneIds ids{core::SpotId(0), platform, "", t->geneIdMfr(), "", ""};
                std::optional<double> diff = core::diffMeans(*t);
                if (diff && !canonical) diff = -*diff;
                for (const core::RefSeq& r : core::refSeqsWith(mapping, ids)) {
                    geneIds[r] = t->geneIdMfr().text();
                    samples[{r, b}] = optionalReal(t->meanGrp2()) + '\t' + core::formatInt(t->countGrp2()) + '\t' +
                                      optionalInt(t->badFlagsGrp2());
                    samples[{r, a}] = optionalReal(t->meanGrp1()) + '\t' + core::formatInt(t->countGrp1()) + '\t' +
                                      optionalInt(t->badFlagsGrp1());
                    if (a != b) pairs[{r, filing}] = optionalReal(diff) + '\t' + optionalReal(t->pVal());
                }
            }
        }
        for (const core::RefSeq& r : layout.rowRefSeqs) {
            table += key.first.text() + '\t' + key.second.text() + '\t' + r.text() + '\t';
            const auto geneId = geneIds.find(r);
            table += geneId == geneIds.end() ? "" : geneId->second;
            for (const std::string& x : layout.sampleNames) {
                const auto found = samples.find({r, x});
                table += '\t' + (found == samples.end() ? "\t\t" : found->second);
            }
            for (const core::SamplePair& p : layout.columnPairs) {
                const auto found = pairs.find({r, p});
                table += '\t' + (found == pairs.end() ? "\t" : found->second);
            }
            table += '\n';
        }
    }
    return table;
}

std::string toolTable(const std::string& mappingPath, const std::string& treePath) {
    std::string errors;
    const std::string table = testutil::captured([&](core::Writer& out) {
        errors = testutil::captured([&](core::Writer& err) { runTabulate({mappingPath, treePath}, {out, err}); });
    });
    EXPECT_EQ(errors, "");
    return table;
}

// The same through maps that an earlier tree (read with another index) left behind.
std::string tableReusing(TestAttrMaps& maps, const std::string& mappingPath, const std::string& treePath) {
    const core::MfrRefSeqsMap mapping = core::readMfrRefSeqsMapping(mappingPath);
    const core::Catalogue catalogue = core::loadSampleComparisons(treePath);
    const Layout layout = makeLayout(catalogue, mapping);
    const RowIndex index(mapping, layout);
    core::ThreadPool oneJob(1);
    return testutil::captured([&](core::Writer& out) {
        writeColumnNames(out, layout);
        for (const auto& [key, group] : core::sampleComparisonsByExpNormMethod(catalogue)) {
            readTestAttrMaps(index, group, layout, maps);
            writeOutput(out, layout, key.first, key.second, maps, oneJob);
        }
    });
}

// A tree drawn from `seed`: two platforms, each with an order of rows most
// of its files follow.
void writeTree(const ScratchDir& dir, std::uint64_t seed) {
    std::mt19937_64 rng(seed);
    const auto below = [&](std::uint64_t n) { return static_cast<std::size_t>(rng() % n); };
    std::vector<std::string> ids;
    for (int i = 0; i < 24; ++i) ids.push_back("g" + std::to_string(i));
    ids.push_back("an_id_longer_than_any_remembered_one_" + std::to_string(seed));
    std::string mapping = "RefSeq\tP1\tP2\n";
    for (int r = 0; r < 30; ++r) {
        // Some ids stand for two reference sequences, some reference sequences for two ids.
        mapping += "R" + std::to_string(r) + '\t' + ids[below(ids.size())] + '\t' +
                   (below(3) ? ids[below(ids.size())] : "") + '\n';
    }
    dir.write("mapping.tsv", mapping);

    const char* const samples[] = {"A", "B", "C", "D"};
    const auto mean = [&]() -> std::string {
        switch (below(6)) {
            case 0:
                return "NA";
            case 1:
                return std::to_string(below(20));
            case 2:
                return realCell(std::ldexp(static_cast<double>(rng() >> 11), -50));  // 16 or 17 digits
            default:
                return std::to_string(below(200000) / 10000.0).substr(0, 6);
        }
    };
    for (const char* exp : {"P1_x", "P1_y", "P2_z"}) {
        // The usual order of this experiment's files, with repeated and unmapped ids.
        std::vector<std::string> order;
        for (std::size_t n = 5 + below(30); n > 0; --n) order.push_back(below(8) ? ids[below(ids.size())] : "u");
        for (const char* norm : {"n1", "n2"}) {
            for (std::size_t c = 1 + below(5); c > 0; --c) {
                std::vector<std::string> rows = order;
                if (below(4) == 0) std::shuffle(rows.begin(), rows.end(), rng);
                if (below(4) == 0) rows.resize(below(rows.size() + 1));
                std::string file = "header\n";
                for (const std::string& id : rows) {
                    file +=
                        testutil::ResultRow{.mfr = id,
                                            .pVal = below(5) ? realCell(std::ldexp(1.0, -static_cast<int>(below(40))) *
                                                                        static_cast<double>(1 + below(999)))
                                                             : "",
                                            .mean1 = mean(),
                                            .mean2 = mean(),
                                            .count1 = std::to_string(below(30)),
                                            .count2 = std::to_string(below(30)),
                                            .flags1 = below(4) ? std::to_string(below(5)) : "NA",
                                            .flags2 = below(4) ? std::to_string(below(5)) : "x"}
                            .text() +
                        '\n';
                }
                const std::string name = std::string(samples[below(4)]) + "_vs_" + samples[below(4)];
                dir.write(std::string("tree/") + exp + '/' + norm + '/' + name, file);
            }
        }
    }
}

TEST(TableTwin, RandomTreesGiveThePlainTable) {
    TestAttrMaps reused;
    for (std::uint64_t seed = 1; seed <= 40; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        ScratchDir dir;
        writeTree(dir, seed);
        const std::string mapping = dir.path() + "/mapping.tsv", tree = dir.path() + "/tree";
        const std::string plain = plainTable(mapping, tree);
        EXPECT_EQ(toolTable(mapping, tree), plain);
        EXPECT_EQ(tableReusing(reused, mapping, tree), plain);
    }
}

}  // namespace
}  // namespace tabulate
