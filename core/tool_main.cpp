#include "core/tool_main.hpp"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <exception>
#include <malloc.h>
#include <new>
#include <optional>
#include <string_view>
#include <sys/uio.h>
#include <unistd.h>

#include "core/failure.hpp"

namespace core {
namespace {

std::string_view programName(const char* argv0) {
    const std::string_view path = argv0 != nullptr ? argv0 : "";
    return path.substr(path.rfind('/') + 1);
}

// The text that follows "prog: " for whatever ended the run. Our own
// failures carry their exact message (which may span lines); anything else
// is an internal fault, reported on one line.
std::string failureMessage(const std::exception_ptr& failure) noexcept {
    try {
        try {
            std::rethrow_exception(failure);
        } catch (const Failure& f) {
            return f.what();
        } catch (const std::bad_alloc&) {
            return "out of memory";
        } catch (const std::exception& e) {
            std::string text = std::string("internal error: ") + e.what();
            std::replace(text.begin(), text.end(), '\n', ' ');
            return text;
        } catch (...) {
            return "internal error: unknown exception";
        }
    } catch (...) {
        // Composing the text itself ran out of memory.
        return {};
    }
}

// Writes "prog: message" and a newline to standard error in one write, and
// without allocating (memory may be what ran out).
void reportFailure(std::string_view prog, std::string_view message) noexcept {
    if (message.empty()) message = "out of memory";
    std::string_view parts[] = {prog, ": ", message, "\n"};
    iovec io[4];
    for (std::size_t i = 0; i < 4; ++i) io[i] = {const_cast<char*>(parts[i].data()), parts[i].size()};
    for (std::size_t first = 0; first < 4;) {
        const ssize_t n = ::writev(STDERR_FILENO, io + first, static_cast<int>(4 - first));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        // Skip what went out: whole parts, then the front of a part.
        for (auto left = static_cast<std::size_t>(n); left > 0 && first < 4;) {
            const std::size_t step = std::min(left, io[first].iov_len);
            io[first].iov_base = static_cast<char*>(io[first].iov_base) + step;
            io[first].iov_len -= step;
            left -= step;
            if (io[first].iov_len == 0) ++first;
        }
        while (first < 4 && io[first].iov_len == 0) ++first;
    }
}

}  // namespace

void keepLargeBuffersInHeap() {
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
    // A heap (arena) per worker, as malloc has by default: one heap shared
    // by every thread costs its lock on every allocation. The file buffers,
    // the largest allocations, are recycled (core/recycler.hpp) rather than
    // freed into whichever heap.
}

int runTool(int argc, char** argv, const std::function<void(const std::vector<std::string>&, Streams)>& body) {
    // A closed pipe shows as a failed write (EPIPE) rather than killing us.
    std::signal(SIGPIPE, SIG_IGN);
    keepLargeBuffersInHeap();
    std::optional<Writer> out, err;
    std::string message;
    try {
        out.emplace(STDOUT_FILENO, "standard output", 1 << 18);
        err.emplace(STDERR_FILENO, "standard error", 1 << 12);
        body(std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc), Streams{*out, *err});
        out->flush();
        err->flush();
        return 0;
    } catch (...) {
        message = failureMessage(std::current_exception());
    }
    if (out) out->tryFlush();
    if (err) err->tryFlush();
    reportFailure(programName(argc > 0 ? argv[0] : nullptr), message);
    return 1;
}

}  // namespace core
