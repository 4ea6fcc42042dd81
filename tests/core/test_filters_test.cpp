/*
 * Tests the filters and rankings that run over test results read from a file: the regulation
 * predicates, the elimination of majority-flagged spots and of low intensities, the restriction to
 * shared spot ids, and the significance measures. Rows writes a header and the given rows to a
 * scratch file and reads them for platform P. The last test checks that ranking from one presort
 * per ordering gives the same result as ranking each measure directly.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "core/failure.hpp"
#include "core/sig_measure.hpp"
#include "core/test_filters.hpp"
#include "test_util.hpp"

namespace core {
namespace {

// Reads rows (given in file order) and returns them in file order.
class Rows {
public:
    // read_ is emplaced only after dir_ has written the file, and tests_ holds pointers into it;
    // reversing the read list puts the i-th given row at index i, which the order checks below
    // rely on.
    explicit Rows(const std::vector<std::string>& rows) {
        std::string content = "header\n";
        for (const std::string& r : rows) content += r;
        read_.emplace(readTestResults(Platform("P"), dir_.write("f", content)));
        tests_.assign(read_->tests.rbegin(), read_->tests.rend());
    }
    const Tests& tests() const { return tests_; }
    const TestResult& operator[](std::size_t i) const { return *tests_[i]; }

private:
    // Keeps the file's directory for as long as the rows live.
    testutil::ScratchDir dir_;
    std::optional<ReadResults> read_;
    Tests tests_;
};

std::vector<std::string> spotsOf(const Tests& tests) {
    std::vector<std::string> spots;
    for (const TestResult* t : tests) spots.push_back(t->spotId().decimal());
    return spots;
}

using testutil::resultRow;
using Spots = std::vector<std::string>;

// diffMeans is the third cell minus the fourth: 2.0 − 3.5 = −1.5 marks row 3 down, 3 − 1 = 2 marks
// row 4 up, equal means mark neither, and an NA mean gives no difference.
TEST(Regulation, FollowsTheDifferenceOfGroupMeans) {
    const Rows rows({resultRow("1", "0.1", "5.0", "5.0"), resultRow("2", "0.1", "5.0", "NA"),
                     resultRow("3", "0.1", "2.0", "3.5"), resultRow("4", "0.1", "3", "1"),
                     resultRow("5", "0.1", "NaN", "1")});
    const struct {
        bool up, down;
        std::optional<double> diff;
    } expected[] = {{false, false, 0.0}, {false, false, std::nullopt}, {false, true, -1.5}, {true, false, 2.0}};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(isUpRegulated(rows[i]), expected[i].up) << i;
        EXPECT_EQ(isDownRegulated(rows[i]), expected[i].down) << i;
        EXPECT_EQ(diffMeans(rows[i]), expected[i].diff) << i;
    }
    EXPECT_FALSE(isUpRegulated(rows[4]) || isDownRegulated(rows[4]));
    EXPECT_TRUE(sameSpot(rows[0], rows[0]));
    EXPECT_FALSE(sameSpot(rows[0], rows[1]));
}

// Of the last four cells, the first two count flagged spots and the last two give group sizes: row
// 2 has 3 of 5 flagged, more than half, and goes, while row 1's 2 of 4 is exactly half and stays.
TEST(MajorityFlaggedEliminator, DropsStrictMajoritiesOnly) {
    const Rows rows({
        resultRow("1", "0", "1", "2", "g", "8", "2", "0", "4", "4"),                    // half flagged: stays
        resultRow("2", "0", "1", "2", "g", "8", "3", "0", "5", "4"),                    // majority in group 1
        resultRow("3", "0", "1", "2", "g", "8", "NA", "NA", "NA", "NA"),                // no flags: counts never read
        resultRow("4", "0", "1", "2", "g", "8", "1", "0", "0", "4"),                    // 1 of 0
        resultRow("5", "0", "1", "2", "g", "8", "0", "3", "4", "4"),                    // majority in group 2
        resultRow("6", "0", "1", "2", "g", "8", "3", "NA", "4", "x"),                   // group 2 not judged
        resultRow("7", "0", "1", "2", "g", "8", "2147483647", "0", "2147483647", "4"),  // no overflow
    });
    EXPECT_EQ(spotsOf(majorityFlaggedEliminator(rows.tests())), (Spots{"1", "3"}));
    // A flagged count whose group size is NA throws Failure.
    const Rows badCount({resultRow("1", "0", "1", "2", "g", "8", "1", "0", "NA", "4")});
    EXPECT_THROW(majorityFlaggedEliminator(badCount.tests()), Failure);
}

// Second case: the four present values 4, 1, 3, 2 sort to 1, 2, 3, 4, and the value at floor(4 ×
// 0.5) = 2 is 3, so spots 1 and 4 (values 4 and 3) stay.
TEST(IntensityBelowQuantileEliminator, KeepsValuesAtOrAboveTheMedian) {
    const auto withIntensities = [](const std::vector<std::string>& values) {
        std::vector<std::string> rows;
        for (std::size_t i = 0; i < values.size(); ++i) {
            rows.push_back(resultRow(std::to_string(i + 1), "0", "1", "2", "g", values[i]));
        }
        return rows;
    };
    const struct {
        std::vector<std::string> intensities;
        Spots kept;
    } cases[] = {
        {{"1.0", "2.0", "3.0", "4.0"}, {"3", "4"}},
        {{"4.0", "NA", "1.0", "3.0", "2.0"}, {"1", "4"}},
        {{"5.0", "5.0", "5.0"}, {"1", "2", "3"}},
        {{"NA", ""}, {}},
        {{"NaN", "1", "2"}, {"2", "3"}},  // not-a-number is never kept
    };
    for (const auto& c : cases) {
        const Rows rows(withIntensities(c.intensities));
        EXPECT_EQ(spotsOf(intensityBelowQuantileEliminator(0.5, rows.tests())), c.kept);
    }
    EXPECT_TRUE(intensityBelowQuantileEliminator(0.5, {}).empty());
}

// Spot 1 appears twice in a and stays twice in the result; the order follows a, not b or the set.
TEST(SpotIdRestriction, KeepsSharedSpotsInInputOrder) {
    const Rows a({resultRow("3", "0", "1", "2"), resultRow("1", "0", "1", "2"), resultRow("2", "0", "1", "2"),
                  resultRow("1", "0", "1", "2")});
    const Rows b({resultRow("2", "0", "1", "2"), resultRow("1", "0", "1", "2"), resultRow("9", "0", "1", "2")});
    const SpotIdSet common = commonSpotIds(a.tests(), b.tests());
    EXPECT_EQ(common, (SpotIdSet{SpotId(1), SpotId(2)}));
    EXPECT_EQ(spotsOf(testsWithSpotIdsIn(common, a.tests())), (Spots{"1", "2", "1"}));
    EXPECT_TRUE(testsWithSpotIdsIn({}, a.tests()).empty());
    EXPECT_TRUE(commonSpotIds(a.tests(), {}).empty());
}

// Finds a measure by name and throws std::logic_error if none matches.
const SigMeasure& measureNamed(const std::string& name) {
    for (const SigMeasure& m : significanceMeasures()) {
        if (m.smName == name) return m;
    }
    throw std::logic_error("no measure " + name);
}

TEST(SignificanceMeasures, HaveTheirNamesInOrder) {
    std::vector<std::string> names;
    for (const SigMeasure& m : significanceMeasures()) names.push_back(m.smName);
    EXPECT_EQ(names, (std::vector<std::string>{"p", "fc", "fc|p<1.0e-2", "fc|p<5.0e-2", "p|fc>2^1.0", "p|fc>2^0.5"}));
}

// Cutoffs are strict: row 1's p of 0.01 fails p<1.0e-2, and the mean difference of 1 in rows 1 and
// 2 passes 2^0.5 but not 2^1.0. A missing p or mean drops a row from the measures that use it, and
// results are sorted because only membership is checked here.
TEST(SignificanceMeasures, FilterByStrictCutoffs) {
    const Rows rows({resultRow("1", "0.01", "7.0", "6.0"), resultRow("2", "0.2", "6.0", "7.0"),
                     resultRow("3", "NA", "1", "2"), resultRow("4", "0.5", "1", "NA")});
    const struct {
        std::string measure;
        Spots kept;
    } cases[] = {
        {"p", {"1", "2", "4"}}, {"fc", {"1", "2", "3"}}, {"fc|p<1.0e-2", {}},
        {"fc|p<5.0e-2", {"1"}}, {"p|fc>2^1.0", {}},      {"p|fc>2^0.5", {"1", "2"}},
    };
    for (const auto& c : cases) {
        Spots kept = spotsOf(rankTests(measureNamed(c.measure), rows.tests()));
        std::sort(kept.begin(), kept.end());
        EXPECT_EQ(kept, c.kept) << c.measure;
    }
}

// By p-value the order is ascending, the NA row is dropped, and the tied 0.5 rows 1 and 3 keep
// their input order.
TEST(SignificanceMeasures, RankStablyByTheirOrdering) {
    const Rows byP({resultRow("1", "0.5", "1", "2"), resultRow("2", "0.1", "1", "2"), resultRow("3", "0.5", "1", "2"),
                    resultRow("4", "NA", "1", "2"), resultRow("5", "0.01", "1", "2")});
    EXPECT_EQ(spotsOf(rankTests(measureNamed("p"), byP.tests())), (Spots{"5", "2", "1", "3"}));
    const Rows byFc({resultRow("1", "0", "2.5", "2"), resultRow("2", "0", "0", "3"), resultRow("3", "0", "4", "2"),
                     resultRow("4", "0", "0", "2"), resultRow("5", "0", "4", "2")});
    // |d| = 0.5, 3, 2, 2, 2: ties keep their input order.
    EXPECT_EQ(spotsOf(rankTests(measureNamed("fc"), byFc.tests())), (Spots{"2", "3", "4", "5", "1"}));
    EXPECT_TRUE(rankTests(measureNamed("fc"), {}).empty());
}

}  // namespace
}  // namespace core

namespace core {
namespace {

// One sort per ordering, filtered per measure, must give each measure's own
// ranking: random lists with many ties and absent values, short ones and
// long ones whose keys differ in every byte (negative values, -0 beside +0,
// infinite p-values, subnormals).
TEST(SignificanceMeasures, PresortedRankingEqualsDirectRanking) {
    // A fixed seed makes failures repeat. Narrow rounds draw few distinct values, while wide
    // rounds, from round 200 on, draw signed zeros, huge or infinite values, subnormals and values
    // spread over about ±300 binary exponents.
    std::mt19937 rng(0x5eed);
    std::uniform_int_distribution<int> pick(0, 9);
    std::uniform_real_distribution<double> uniform(-3.0, 3.0);
    bool wide = false;
    const auto value = [&](double scale) -> std::optional<double> {
        const int r = pick(rng);
        if (r == 0) return std::nullopt;
        if (!wide) return scale * (r % 5);  // few distinct values: many ties
        switch (r) {
            case 1: return -0.0;
            case 2: return 0.0;
            // Scale 0.01 is passed only for the p-value, so only p-values become infinite.
            case 3: return scale == 0.01 ? std::numeric_limits<double>::infinity() : 1e300;
            case 4: return -scale * std::numeric_limits<double>::denorm_min();
            default: return std::ldexp(uniform(rng), static_cast<int>(uniform(rng) * 100));
        }
    };
    for (int round = 0; round < 240; ++round) {
        wide = round >= 200;
        // pick gives 0 to 9, so narrow lists hold up to 63 scores and wide ones up to 6300, empty
        // lists included.
        std::vector<TestScores> scores(static_cast<std::size_t>(pick(rng) * (wide ? 700 : 7)));
        for (TestScores& s : scores) s = {value(0.01), value(0.5), value(0.5)};
        for (const SigMeasure& m : significanceMeasures()) {
            const auto presorted = presortScores(m.smTestOrdering, scores);
            ASSERT_TRUE(presorted);
            EXPECT_EQ(rankPresorted(m, *presorted, scores), rankScores(m, scores)) << m.smName << " round " << round;
        }
    }
    // A NaN p-value makes presorting by p fail, while presorting by fold change still succeeds.
    const std::vector<TestScores> withNaN = {{0.1, 1.0, 2.0}, {std::nan(""), 1.0, 2.0}};
    EXPECT_FALSE(presortScores(TestOrdering::byPValue, withNaN));
    EXPECT_TRUE(presortScores(TestOrdering::byFoldChange, withNaN));
}

}  // namespace
}  // namespace core
