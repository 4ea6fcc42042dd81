#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <new>
#include <stdexcept>
#include <unistd.h>

#include "core/failure.hpp"
#include "core/tool_main.hpp"
#include "test_util.hpp"

namespace core {
namespace {

// What a run writes to one of the process's descriptors, read back from a
// temporary file put in its place for the run.
class Captured {
public:
    explicit Captured(int fd) : fd_(fd), file_(std::tmpfile()), saved_(::dup(fd)) { ::dup2(::fileno(file_), fd_); }
    ~Captured() {
        restore();
        std::fclose(file_);
    }
    Captured(const Captured&) = delete;
    Captured& operator=(const Captured&) = delete;

    std::string text() {
        restore();
        return testutil::readBack(file_);
    }

private:
    void restore() {
        if (saved_ < 0) return;
        ::dup2(saved_, fd_);
        ::close(saved_);
        saved_ = -1;
    }
    int fd_;
    std::FILE* file_;
    int saved_;
};

struct ToolRun {
    int status;
    std::string out, err;
};

ToolRun run(const std::function<void(Streams)>& body) {
    char prog[] = "/usr/bin/tool";
    char* argv[] = {prog, nullptr};
    Captured out(STDOUT_FILENO), err(STDERR_FILENO);
    const int status = runTool(1, argv, [&](const std::vector<std::string>&, Streams s) { body(s); });
    return {status, out.text(), err.text()};
}

// Whatever ends a run, the output so far stays written and the failure is
// "prog: message" with status 1; only our own messages span lines.
TEST(RunTool, EveryFailureEndsAsProgColonMessageAndStatusOne) {
    const struct {
        std::function<void()> fail;
        std::string err;
    } cases[] = {
        {[] { throw Failure("\"f\" (line 1, column 2):\nunexpected end of input"); },
         "tool: \"f\" (line 1, column 2):\nunexpected end of input\n"},
        {[] { throw std::bad_alloc(); }, "tool: out of memory\n"},
        {[] { throw std::out_of_range("vector::at:\nindex 7"); }, "tool: internal error: vector::at: index 7\n"},
        {[] { throw 42; }, "tool: internal error: unknown exception\n"},
    };
    for (const auto& c : cases) {
        const ToolRun r = run([&](Streams s) {
            s.out.write("partial\n");
            s.err.write("progress\n");
            c.fail();
        });
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, "partial\n");
        EXPECT_EQ(r.err, "progress\n" + c.err);
    }
    const ToolRun ok = run([](Streams s) { s.out.write("all\n"); });
    EXPECT_EQ(ok.status, 0);
    EXPECT_EQ(ok.out, "all\n");
    EXPECT_EQ(ok.err, "");
}

}  // namespace
}  // namespace core
