/*
 * Checks the directory listing helpers and filterM. getDirItems, getFiles and getSubDirs must
 * follow symbolic links, leave out names that begin with a dot, and fail with a one-line message
 * that starts with the quoted path. filterM must keep what its test accepts and call the test once
 * per element, in order.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "core/dirs.hpp"
#include "core/failure.hpp"
#include "core/text_form.hpp"
#include "test_util.hpp"

namespace core {
namespace {

// Listing order is not asserted, so results are compared after sorting the by-value copy.
std::vector<std::string> sorted(std::vector<std::string> v) {
    std::sort(v.begin(), v.end());
    return v;
}

TEST(Listing, SeparatesFilesAndDirectoriesFollowingLinksAndDropsHiddenEntries) {
    testutil::ScratchDir dir;
    dir.write("file", "");
    dir.write(".hidden", "");
    dir.write("sub/x", "");
    dir.write(".hiddendir/x", "");
    namespace fs = std::filesystem;
    fs::create_directory_symlink(dir.path() + "/sub", dir.path() + "/linkToSub");
    fs::create_symlink(dir.path() + "/file", dir.path() + "/linkToFile");
    // The dangling link is listed by getDirItems but appears in neither getFiles nor getSubDirs,
    // so a link with no target counts as neither kind.
    fs::create_symlink(dir.path() + "/nowhere", dir.path() + "/dangling");

    EXPECT_EQ(sorted(getDirItems(dir.path())),
              (std::vector<std::string>{"dangling", "file", "linkToFile", "linkToSub", "sub"}));
    EXPECT_EQ(sorted(getFiles(dir.path())), (std::vector<std::string>{"file", "linkToFile"}));
    EXPECT_EQ(sorted(getSubDirs(dir.path())), (std::vector<std::string>{"linkToSub", "sub"}));
}

TEST(Listing, FailsNamingTheDirectory) {
    testutil::ScratchDir dir;
    const std::string file = dir.write("file", "");
    // The cases are a path that does not exist, a regular file, and a name containing a newline,
    // which must come out escaped rather than split the message.
    for (const std::string& path : {dir.path() + "/missing", file, dir.path() + "/new\nline"}) {
        try {
            getSubDirs(path);
            ADD_FAILURE() << path;
        } catch (const Failure& f) {
            // rfind from position 0 can only match at the start, so this asserts the message
            // begins with the quoted path and the fixed phrase; the rest is not checked.
            EXPECT_EQ(std::string(f.what()).rfind(core::quoted(path) + ": cannot list directory: ", 0), 0u) << f.what();
            EXPECT_EQ(std::string(f.what()).find('\n'), std::string::npos) << f.what();
        }
    }
}

TEST(FilterM, RunsTheTestOnceInOrder) {
    std::vector<int> seen;
    const auto kept = filterM(
        [&](int x) {
            seen.push_back(x);
            // The test rejects only 2; seen proves that 2 was still tested, and that every element
            // was tested once in input order.
            return x % 2 == 1;
        },
        std::vector<int>{1, 2, 3, 5});
    EXPECT_EQ(kept, (std::vector<int>{1, 3, 5}));
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 5}));
}

}  // namespace
}  // namespace core
