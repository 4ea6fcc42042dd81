// Test-only: the null model's values for the cases on standard input, one
// per line "a1 b1 c1 a2 b2 c2 n x s"; writes per line the mean and variance
// of the up count, ln P(up count = x) and ln P(up + down >= s).
#include <cstdio>
#include <iostream>

#include "chance/null_model.hpp"

int main() {
    chance::ListPair up, down;
    std::int64_t n = 0, x = 0, s = 0;
    while (std::cin >> up.a >> up.b >> up.c >> down.a >> down.b >> down.c >> n >> x >> s) {
        const chance::Moments m = chance::sharedCountMoments(up, n);
        std::printf("%.17g %.17g %.17g %.17g\n", m.mean, m.variance, chance::logSharedCountPmf(up, n, x),
                    chance::logUpperTail(up, down, n, s));
    }
    return 0;
}
