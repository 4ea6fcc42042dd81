#include <gtest/gtest.h>

#include "map/grid.hpp"

namespace map {
namespace {

using Places = std::vector<std::int64_t>;

TEST(GridPlaces, MultiplesOfTheStepThenTheListEnd) {
    constexpr std::int64_t kNoMax = std::numeric_limits<std::int64_t>::max();
    const struct {
        std::int64_t length;
        std::optional<std::int64_t> step;
        std::int64_t max;
        Places places;
    } cases[] = {
        {10, 5, kNoMax, {5, 10}},
        {11, 5, kNoMax, {5, 10, 11}},  // the step does not divide the length
        {3, 5, kNoMax, {3}},           // the step beyond the list
        {12, 3, 7, {3, 6, 12}},        // up to the max, then the end
        {12, 3, 6, {3, 6, 12}},
        {12, 1, 3, {1, 2, 3, 12}},
        {0, 5, kNoMax, {}},               // an empty list has no places
        {250, std::nullopt, kNoMax, {}},  // filled in below: steps of 3
        {100, std::nullopt, kNoMax, {}},  // steps of 1
        {5000, std::nullopt, 1000, {}},   // steps of 10 up to 1000, then 5000
    };
    for (const auto& t : cases) {
        Places want = t.places;
        if (!t.step) {
            const std::int64_t end = std::min(t.length, t.max), step = (end + 99) / 100;
            for (std::int64_t i = step; i <= end; i += step) want.push_back(i);
            if (want.back() != t.length) want.push_back(t.length);
        }
        EXPECT_EQ(gridPlaces(t.length, t.step, t.max), want) << t.length;
    }
    EXPECT_EQ(gridPlaces(250, std::nullopt, kNoMax).size(), 84u);
    EXPECT_EQ(gridPlaces(5000, std::nullopt, 1000).size(), 101u);
}

}  // namespace
}  // namespace map
