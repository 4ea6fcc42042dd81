// Writes a large, realistic test result tree for the whole-run benchmarks:
// platforms P1..Pn, sites per platform, normalization methods, sample pairs,
// and a reference-sequence mapping file tying the platforms' probes together.
//
//   make_tree OUT [spots=54675] [platforms=2] [sites=3] [methods=2] [pairs=8] [seed=1]
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace {

// Sizes of the generated tree; main overwrites the five int fields in declaration order from
// arguments 2 to 6, and the seed from argument 7.
struct Shape {
    int spots = 54675, platforms = 2, sites = 3, methods = 2, pairs = 8;
    unsigned seed = 1;
};

// Formats a short name (std::string concatenation trips a g++ 12 false warning).
template <class... Args>
std::string named(const char* format, Args... args) {
    // Names longer than 63 characters are cut short by snprintf rather than overflowing this
    // buffer.
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, format, args...);
    return buffer;
}

// Spot numbers in ids are 1-based: probeId(2, 15) gives "P2_15_at".
std::string probeId(int platform, int spot) { return named("P%d_%d_at", platform, spot); }

// Gene of a spot: a fixed shuffle per platform; every 7th spot repeats its
// neighbour's gene (several probes per gene).
std::vector<int> genesOf(const Shape& shape, int platform) {
    // Starts from the identity, so every gene index lies in 0..spots-1.
    std::vector<int> genes(shape.spots);
    for (int s = 0; s < shape.spots; ++s) genes[s] = s;
    // Seeded only by seed and platform, so writeMapping and writeResults get the same permutation
    // for a platform and agree on which probe measures which gene.
    std::mt19937 rng(shape.seed * 977 + platform);
    std::shuffle(genes.begin(), genes.end(), rng);
    // Spots 7, 14, 21, … take the previous spot's gene, so the genes they displaced get no probe
    // on this platform; with 54675 spots that is 7810 spots.
    for (int s = 7; s < shape.spots; s += 7) genes[s] = genes[s - 1];
    return genes;
}

void writeMapping(const Shape& shape, const std::filesystem::path& path) {
    // Indexed [gene][platform - 1]; a gene with no probe on a platform keeps an empty string,
    // written as an empty cell.
    std::vector<std::vector<std::string>> ids(shape.spots, std::vector<std::string>(shape.platforms));
    for (int p = 1; p <= shape.platforms; ++p) {
        const std::vector<int> genes = genesOf(shape, p);
        // When two spots share a gene, the later spot overwrites the earlier one, so the mapping
        // names one probe per gene and platform.
        for (int s = 0; s < shape.spots; ++s) ids[genes[s]][p - 1] = probeId(p, s + 1);
    }
    FILE* f = std::fopen(path.c_str(), "w");
    std::fputs("RefSeq", f);
    for (int p = 1; p <= shape.platforms; ++p) std::fprintf(f, "\tP%d", p);
    std::fputc('\n', f);
    for (int g = 0; g < shape.spots; ++g) {
        // Zero-padded to six digits, e.g. gene 42 gives NM_000042.
        std::fprintf(f, "NM_%06d", g);
        for (const std::string& id : ids[g]) std::fprintf(f, "\t%s", id.c_str());
        std::fputc('\n', f);
    }
    std::fclose(f);
}

void writeResults(const Shape& shape, const std::filesystem::path& path, int platform,
                  const std::vector<double>& effect, std::mt19937_64& rng) {
    const std::vector<int> genes = genesOf(shape, platform);
    std::normal_distribution<double> noise(0.0, 0.35);
    std::uniform_real_distribution<double> level(4.0, 13.0);
    std::uniform_int_distribution<int> flags(0, 9);
    FILE* f = std::fopen(path.c_str(), "w");
    std::fputs(
        "GenBank\tProbeSet\tEntrez\tChromosome\tSymbol\tClone\tCytoband\tTitle\tSpotId\tPValue\tT\t"
        "AdjPValue\tMeanIntensity\tBadFlags1\tBadFlags2\tMean1\tMean2\tCount1\tCount2\n",
        f);
    for (int s = 0; s < shape.spots; ++s) {
        const int gene = genes[s];
        // The gene's effect is shared by every platform, site and method of this pair; only the
        // noise differs from file to file.
        const double diff = effect[gene] + noise(rng);
        const double base = level(rng);
        const double t = diff / 0.25;
        // Two-sided normal tail of t: a diff of 0.5 gives t = 2 and p ≈ 0.0455.
        const double p = std::erfc(std::fabs(t) / std::sqrt(2.0));
        // A first draw of 8 or 9 (one in five) makes the flag a second 0..9 draw, so about 82% of
        // flags are 0; the number of draws varies, which shifts every later value.
        const int f1 = flags(rng) < 8 ? 0 : flags(rng), f2 = flags(rng) < 8 ? 0 : flags(rng);
        std::fprintf(
            f,
            "AF%06d\t%s\t%d\tchr%d\tGENE%d\t\tq%d\tgene %d\t%d\t%.6g\t%.4f\t%.6g\t%.2f\t%d\t%d\t%.6f\t%.6f\t10\t10\n",
            gene, probeId(platform, s + 1).c_str(), 1000 + gene, gene % 22 + 1, gene, gene % 40, gene, s + 1, p, t,
            std::min(1.0, p * shape.spots / 100), std::exp2(base), f1, f2, base + diff / 2, base - diff / 2);
    }
    std::fclose(f);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: make_tree OUT [spots platforms sites methods pairs seed]\n");
        return 2;
    }
    Shape shape;
    int* fields[] = {&shape.spots, &shape.platforms, &shape.sites, &shape.methods, &shape.pairs};
    // Missing arguments keep the defaults; atoi gives 0 for text that is not a number.
    for (int i = 2; i < argc && i < 7; ++i) *fields[i - 2] = std::atoi(argv[i]);
    if (argc > 7) shape.seed = static_cast<unsigned>(std::atoi(argv[7]));

    const std::filesystem::path out = argv[1];
    std::filesystem::create_directories(out / "tree");
    writeMapping(shape, out / "refseq_mapping.tsv");
    // One stream serves every file in loop order, so the output depends on the whole shape, not
    // just the seed.
    std::mt19937_64 rng(shape.seed);
    std::normal_distribution<double> effectOf(0.0, 0.6);
    for (int pair = 0; pair < shape.pairs; ++pair) {
        std::vector<double> effect(shape.spots);
        for (double& e : effect) e = effectOf(rng);
        // Pair 0 gives "S1_vs_S2", pair 1 "S3_vs_S4".
        const std::string name = named("S%d_vs_S%d", 2 * pair + 1, 2 * pair + 2);
        for (int p = 1; p <= shape.platforms; ++p) {
            for (int site = 1; site <= shape.sites; ++site) {
                for (int m = 1; m <= shape.methods; ++m) {
                    // For example OUT/tree/P1_site2/norm1 receives the file S3_vs_S4.
                    const auto dir = out / "tree" / named("P%d_site%d", p, site) / named("norm%d", m);
                    std::filesystem::create_directories(dir);
                    writeResults(shape, dir / name, p, effect, rng);
                }
            }
        }
    }
    return 0;
}
