/*
 * Checks sizes2L, which parses a comma-separated list of even list sizes and names the option in
 * its failures, and perDirection, which halves such sizes.
 */
#include <gtest/gtest.h>

#include "concord/list_sizes.hpp"
#include "core/failure.hpp"

namespace concord {
namespace {

TEST(ListSizes, SizesOfTheListAndPerDirection) {
    using Sizes = std::vector<std::int64_t>;
    EXPECT_EQ(sizes2L("20,200,1000", "-2L"), (Sizes{20, 200, 1000}));
    EXPECT_EQ(sizes2L("2", "-2L"), (Sizes{2}));
    // Sizes beyond the int32 range are kept as int64.
    EXPECT_EQ(sizes2L("20000000000", "-2L"), (Sizes{20000000000}));
    // Gives 20/2, 200/2 and 1000/2 in ascending order; the second 200 adds no entry.
    EXPECT_EQ(perDirection({200, 20, 200, 1000}), (Sizes{10, 100, 500}));
}

TEST(ListSizes, BadListsFailNamingTheOptionAndTheItem) {
    struct Case {
        std::string list;
        const char* message;
    };
    // Odd, zero, empty, negative and overflowing items each fail, quoting the item and the option
    // name passed in; overflow has its own message.
    const Case cases[] = {
        {"20,15", "bad list size \"15\" after -2L: expected even whole numbers above 0, as in 20,50,100"},
        {"0", "bad list size \"0\" after -2L: expected even whole numbers above 0, as in 20,50,100"},
        {"20,", "bad list size \"\" after -2L: expected even whole numbers above 0, as in 20,50,100"},
        {"-20", "bad list size \"-20\" after -2L: expected even whole numbers above 0, as in 20,50,100"},
        {"20,20000000000000000000",
         "list size \"20000000000000000000\" after -2L is too large (at most 9223372036854775807)"},
    };
    for (const Case& c : cases) {
        try {
            static_cast<void>(sizes2L(c.list, "-2L"));
            ADD_FAILURE() << c.message;
        } catch (const core::Failure& f) {
            EXPECT_STREQ(f.what(), c.message);
        }
    }
}

}  // namespace
}  // namespace concord
