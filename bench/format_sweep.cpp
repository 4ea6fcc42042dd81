// The long differential run of formatReal against its exact reference: the
// unit test's million-double mix drawn again with successive seeds, plus every
// power of two and ten. Prints the counts and the first mismatches as bits.
//
//   format_sweep [millions=100] [first seed=1]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/format.hpp"
#include "tests/core/format_cases.hpp"

int main(int argc, char** argv) {
    const long millions = argc > 1 ? std::atol(argv[1]) : 100;
    const unsigned long firstSeed = argc > 2 ? std::strtoul(argv[2], nullptr, 10) : 1;

    long checked = 0;
    long mismatches = 0;
    long fallbacks = 0;
    long needed = 0;  // fallbacks where <charconv>'s digits were not the defined ones
    const auto check = [&](double value, format_cases::Family family) {
        ++checked;
        const format_cases::Rendering rendering = format_cases::render(value);
        if (rendering.fastText() != rendering.exactText() && ++mismatches <= 20) {
            std::printf("MISMATCH %s (%s): fast %s, exact %s\n", format_cases::hexBits(value).c_str(),
                        format_cases::familyName(family), std::string(rendering.fastText()).c_str(),
                        std::string(rendering.exactText()).c_str());
        }
        const format_cases::Fallback fallback = format_cases::fallbackOf(value);
        fallbacks += fallback.taken;
        needed += fallback.needed;
    };

    const auto start = std::chrono::steady_clock::now();
    for (const double value : format_cases::enumerated()) {
        check(value, format_cases::Family::enumerated);
    }
    for (long i = 0; i < millions; ++i) {
        format_cases::forEachDrawn(firstSeed + static_cast<unsigned long>(i), check);
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    std::printf("doubles checked: %ld\nmismatches: %ld\n", checked, mismatches);
    std::printf("exact fallback taken: %ld (%.4f%%), of which digits really differed: %ld\n", fallbacks,
                100.0 * static_cast<double>(fallbacks) / static_cast<double>(checked), needed);
    std::printf("time: %.1f s\n", seconds);
    return mismatches == 0 ? 0 : 1;
}
