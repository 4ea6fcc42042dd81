// Test-only: a map cell's Expected and SignedLog10P for the cells on
// standard input, one per line "N I J Overlap"; writes both per line.
#include <cstdio>
#include <iostream>

#include "map/significance.hpp"

int main() {
    map::CellDraw cell{};
    while (std::cin >> cell.population >> cell.draws1 >> cell.draws2 >> cell.overlap) {
        std::printf("%.17g %.17g\n", map::expectedOverlap(cell), map::signedLog10P(cell));
    }
    return 0;
}
