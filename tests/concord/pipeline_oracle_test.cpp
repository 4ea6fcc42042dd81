// The middle stages of a pairing (restriction to shared genes, split by
// direction, ranking, counting) against naive versions written from their
// definitions, on seeded random files with ties, absent values, spots
// repeated within a file and genes mapped by several rows; and where a
// malformed row fails in the lookups across platforms.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <random>
#include <set>
#include <string>

#include "concord/gene_identity.hpp"
#include "concord/overlap.hpp"
#include "core/failure.hpp"
#include "core/format.hpp"
#include "core/refseq_mapping.hpp"
#include "core/test_filters.hpp"
#include "tests/core/test_util.hpp"

namespace concord {
namespace {

using Key = std::string;  // a gene key as text: spot id, or primary reference sequence

// The fixed seed makes every run draw the same files, so a failing trial can be replayed. below(n)
// draws uniformly from 0 to n - 1, and pick draws one element.
struct Rng {
    std::mt19937 engine{0x5eed};
    int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(engine); }
    template <class T>
    const T& pick(const std::vector<T>& values) {
        return values[static_cast<std::size_t>(below(static_cast<int>(values.size())))];
    }
};

// Spot ids take only 14 values, so spots repeat within a file. The p-values and means repeat and
// include NA, which gives ties and absent values. Gene ids run from g0 to g9.
std::string randomFile(Rng& rng, int rows) {
    const std::vector<std::string> pValues = {"0.001", "0.01", "0.02", "0.04", "0.2", "NA"};
    const std::vector<std::string> means = {"4", "5", "5.5", "6", "7", "NA"};
    std::string file = "header\n";
    for (int i = 0; i < rows; ++i) {
        file += testutil::resultRow(std::to_string(1 + rng.below(14)), rng.pick(pValues), rng.pick(means),
                                    rng.pick(means), "g" + std::to_string(rng.below(10)));
    }
    return file;
}

// Fourteen rows over R0 to R6 make several rows share a reference sequence, and a gene may appear
// in several rows. About one row in five leaves the P2 column empty.
std::string randomMapping(Rng& rng) {
    std::string file = "RefSeq\tP1\tP2\n";
    for (int row = 0; row < 14; ++row) {
        file += "R" + std::to_string(rng.below(7)) + "\tg" + std::to_string(rng.below(10)) + "\t" +
                (rng.below(5) == 0 ? "" : "g" + std::to_string(rng.below(10))) + "\n";
    }
    return file;
}

struct Naive {
    const core::MfrRefSeqsMap* mapping;  // null within a platform

    // Within a platform the key is the spot id as text. Across platforms it is the first reference
    // sequence that refSeqsWith gives for the test's gene ids. A test with none has no key and is
    // dropped.
    std::optional<Key> keyOf(const core::TestResult& t) const {
        if (!mapping) return core::formatInt(*t.spotId().asInt64());
        const auto& refSeqs = core::refSeqsWith(*mapping, t.spotGeneIds());
        if (refSeqs.empty()) return std::nullopt;
        return std::string(refSeqs.front().text());
    }
    std::set<Key> keysOf(const core::Tests& tests) const {
        std::set<Key> keys;
        for (const core::TestResult* t : tests) {
            if (const auto k = keyOf(*t)) keys.insert(*k);
        }
        return keys;
    }
    // Keeps list order and every test with a shared key, repeated keys included.
    core::Tests restricted(const core::Tests& tests, const std::set<Key>& shared) const {
        core::Tests kept;
        for (const core::TestResult* t : tests) {
            if (const auto k = keyOf(*t); k && shared.count(*k)) kept.push_back(t);
        }
        return kept;
    }
};

// By p-value ascending, a test without a p-value goes before one with it, and two without compare
// equal. Otherwise tests are ordered by the absolute difference of the group means, largest first.
bool before(const core::SigMeasure& m, const core::TestResult* a, const core::TestResult* b) {
    if (m.smTestOrdering == core::TestOrdering::byPValue) {
        if (!a->pVal() || !b->pVal()) return !a->pVal() && b->pVal();
        return *a->pVal() < *b->pVal();
    }
    return std::fabs(*a->meanGrp1() - *a->meanGrp2()) > std::fabs(*b->meanGrp1() - *b->meanGrp2());
}

// Filters with the measure's own test filter, then sorts stably, so tests that compare equal keep
// their list order.
core::Tests naiveRanked(const core::SigMeasure& m, const core::Tests& tests) {
    core::Tests kept;
    for (const core::TestResult* t : tests) {
        if (m.smTestFilter(core::TestScores::of(*t))) kept.push_back(t);
    }
    std::stable_sort(kept.begin(), kept.end(), [&](auto* a, auto* b) { return before(m, a, b); });
    return kept;
}

// The step rule with ordered sets, from its definition.
std::vector<std::int32_t> naiveCounts(const std::vector<Key>& a, const std::vector<Key>& b, std::size_t n) {
    // The sets are updated after counting, so entry i is matched only against earlier entries of
    // the other list; equal entries add one. Traced for {x, x} and {x, y}: step 1 adds 1; at step
    // 2, kb holds x, giving 2.
    std::set<Key> ka, kb;
    std::vector<std::int32_t> counts;
    std::int32_t c = 0;
    for (std::size_t i = 0; i < n; ++i) {
        c += a[i] == b[i] ? 1 : static_cast<std::int32_t>(kb.count(a[i]) + ka.count(b[i]));
        counts.push_back(c);
        ka.insert(a[i]);
        kb.insert(b[i]);
    }
    return counts;
}

// With no key repeated, the count is the size of the prefixes' intersection.
std::vector<std::int32_t> intersectionCounts(const std::vector<Key>& a, const std::vector<Key>& b, std::size_t n) {
    std::vector<std::int32_t> counts;
    // Each prefix length rebuilds both sets from scratch and shares nothing with the step rule.
    for (std::size_t i = 1; i <= n; ++i) {
        const std::set<Key> sa(a.begin(), a.begin() + static_cast<long>(i)),
            sb(b.begin(), b.begin() + static_cast<long>(i));
        std::vector<Key> both;
        std::set_intersection(sa.begin(), sa.end(), sb.begin(), sb.end(), std::back_inserter(both));
        counts.push_back(static_cast<std::int32_t>(both.size()));
    }
    return counts;
}

bool unique(const std::vector<Key>& keys) { return std::set<Key>(keys.begin(), keys.end()).size() == keys.size(); }

TEST(PipelineOracle, MiddleStagesAgreeWithNaiveVersions) {
    Rng rng;
    testutil::ScratchDir dir;
    const core::Platform p1("P1"), p2("P2");
    int pairingsWithRows = 0;
    // Every third trial crosses from P1 to P2 through the random mapping; the others compare two
    // P1 files by spot id. Each trial's files are named from its number, so trials write to
    // separate files.
    for (int trial = 0; trial < 150; ++trial) {
        const bool crossPlatform = trial % 3 == 2;
        const core::Platform& platform2 = crossPlatform ? p2 : p1;
        const std::string tag = std::to_string(trial);
        const core::ReadResults r1 =
            core::readTestResults(p1, dir.write(tag + "a", randomFile(rng, 6 + rng.below(20))));
        const core::ReadResults r2 =
            core::readTestResults(platform2, dir.write(tag + "b", randomFile(rng, 6 + rng.below(20))));
        const core::MfrRefSeqsMap mapping = core::readMfrRefSeqsMapping(dir.write(tag + "m", randomMapping(rng)));
        const PrimaryRefSeqs primary(mapping);
        const Naive naive{crossPlatform ? &mapping : nullptr};
        SCOPED_TRACE("trial " + tag);

        // Restriction: the tests whose key both sides have, in list order;
        // equal keys, equal gene numbers.
        const SharedGenes shared = restrictToSharedGenes(r1.tests, p1, r2.tests, platform2, &primary);
        // The expected sharing is the intersection of both sides' key sets, applied back to each
        // list by the naive restriction.
        std::set<Key> both;
        const std::set<Key> k1 = naive.keysOf(r1.tests), k2 = naive.keysOf(r2.tests);
        std::set_intersection(k1.begin(), k1.end(), k2.begin(), k2.end(), std::inserter(both, both.end()));
        ASSERT_EQ(shared.t1.tests, naive.restricted(r1.tests, both));
        ASSERT_EQ(shared.t2.tests, naive.restricted(r2.tests, both));
        // try_emplace keeps the first key seen for a number, so the assertion fails if one number
        // ever stands for two keys.
        std::map<std::uint32_t, Key> keyOfGene;
        for (const NumberedTests* side : {&shared.t1, &shared.t2}) {
            for (std::size_t i = 0; i < side->tests.size(); ++i) {
                const Key key = *naive.keyOf(*side->tests[i]);
                ASSERT_EQ(keyOfGene.try_emplace(side->genes[i], key).first->second, key);
            }
        }
        ASSERT_EQ(keyOfGene.size(), both.size());  // distinct keys, distinct numbers

        // Split, ranking and counting, for every measure on both sides.
        const Side side1 = splitByDirection(shared.t1), side2 = splitByDirection(shared.t2);
        const auto direction = [](const core::Tests& tests, bool up) {
            core::Tests kept;
            for (const core::TestResult* t : tests) {
                if (up ? core::isUpRegulated(*t) : core::isDownRegulated(*t)) kept.push_back(t);
            }
            return kept;
        };
        const auto keys = [&](const core::Tests& tests) {
            std::vector<Key> out;
            for (const core::TestResult* t : tests) out.push_back(*naive.keyOf(*t));
            return out;
        };
        // Each measure on side 1 is paired with a randomly drawn measure on side 2, so mixed
        // measures are covered too.
        for (const core::SigMeasure& m1 : core::significanceMeasures()) {
            const core::SigMeasure& m2 = rng.pick(core::significanceMeasures());
            const RankedSides ranked = rankSides(m1, side1, m2, side2);
            const std::vector<Key> u1 = keys(naiveRanked(m1, direction(shared.t1.tests, true)));
            const std::vector<Key> d1 = keys(naiveRanked(m1, direction(shared.t1.tests, false)));
            const std::vector<Key> u2 = keys(naiveRanked(m2, direction(shared.t2.tests, true)));
            const std::vector<Key> d2 = keys(naiveRanked(m2, direction(shared.t2.tests, false)));
            // Ranked lists hold gene numbers. keyOfGene turns them back into keys, and at throws
            // on a number the restriction never gave out.
            const auto asKeys = [&](const RankedList& list) {
                std::vector<Key> out;
                for (std::size_t i = 0; i < list.size(); ++i) out.push_back(keyOfGene.at(list.gene(i)));
                return out;
            };
            ASSERT_EQ(asKeys(ranked.u1), u1);
            ASSERT_EQ(asKeys(ranked.d1), d1);
            ASSERT_EQ(asKeys(ranked.u2), u2);
            ASSERT_EQ(asKeys(ranked.d2), d2);

            // A limit from 1 to 12 often falls below the list lengths, which exercises the
            // cut-off. The rows must stop at the shortest of the four lists or at the limit.
            const std::int32_t limit = 1 + rng.below(12);
            const std::vector<GLOverlap> overlaps = overlapsOf(limit, ranked);
            const std::size_t n = std::min({u1.size(), d1.size(), u2.size(), d2.size(), std::size_t(limit)});
            ASSERT_EQ(overlaps.size(), n);
            const auto uu = naiveCounts(u1, u2, n), dd = naiveCounts(d1, d2, n);
            const auto ud = naiveCounts(u1, d2, n), du = naiveCounts(d1, u2, n);
            for (std::size_t i = 0; i < n; ++i) {
                // Row i is numbered i + 1. It carries the up-up and down-down counts and the sum
                // of both cross-direction counts.
                ASSERT_EQ(overlaps[i], (GLOverlap{static_cast<std::int32_t>(i + 1), uu[i], dd[i], ud[i] + du[i]}));
            }
            // Without repeated keys the step rule must equal plain prefix intersection, which
            // checks the oracle itself.
            if (unique(u1) && unique(u2)) {
                ASSERT_EQ(uu, intersectionCounts(u1, u2, n));
            }
            pairingsWithRows += n > 0;
        }
    }
    EXPECT_GT(pairingsWithRows, 200);  // the cases reach the counting stage
}

// Across platforms every test of a list is looked up, several at a time; a
// row of the wrong width fails as the first such row in list order does
// (lists run from the last row of the file to the first), however long the
// list and wherever the rows fall.
TEST(PrimaryRefSeqLookup, FailsOnTheFirstShortRowInListOrder) {
    testutil::ScratchDir dir;
    const core::Platform p1("P1"), p2("P2");
    // One mapping row ties g1 on both platforms to R1, and every well-formed row names g1, so
    // those rows all map.
    const core::MfrRefSeqsMap mapping = core::readMfrRefSeqsMapping(dir.write("m", "RefSeq\tP1\tP2\nR1\tg1\tg1\n"));
    const PrimaryRefSeqs primary(mapping);
    const core::ReadResults other =
        core::readTestResults(p2, dir.write("b", "header\n" + testutil::resultRow("1", "0.01", "5", "6", "g1")));
    // Sets of short-row indexes, each in ascending order, placing rows early, late, side by side
    // and at the first and last of the 71 rows.
    for (const std::vector<int>& shortRows : {std::vector<int>{3}, {3, 40}, {17, 18}, {0, 64}, {70}}) {
        std::string file = "header\n";
        for (int i = 0; i < 71; ++i) {
            const bool isShort = std::find(shortRows.begin(), shortRows.end(), i) != shortRows.end();
            // A short row names its line, so that the failure tells which row failed.
            file += isShort ? "line" + std::to_string(i + 2) + "\tg1\n"
                            : testutil::resultRow(std::to_string(i + 1), "0.01", "5", "6", "g1");
        }
        const core::ReadResults r = core::readTestResults(p1, dir.write("a", file));
        // Lists run from the last row to the first, so the highest index in an ascending set is
        // met first; for {3, 40} that is row 40.
        const core::TestResult& firstShort = r.file.inFileOrder()[static_cast<std::size_t>(shortRows.back())];
        std::string expected;
        // The expected message comes from asking that row for its gene id text directly, so the
        // test does not fix the wording.
        try {
            (void)firstShort.geneIdMfrText();
        } catch (const core::Failure& f) {
            expected = f.what();
        }
        // An empty message would mean the row did not fail on its own, and the comparison below
        // would prove nothing.
        ASSERT_FALSE(expected.empty());
        try {
            (void)restrictToSharedGenes(r.tests, p1, other.tests, p2, &primary);
            ADD_FAILURE() << "no failure";
        } catch (const core::Failure& f) {
            EXPECT_EQ(f.what(), expected);
        }
    }
}

}  // namespace
}  // namespace concord
