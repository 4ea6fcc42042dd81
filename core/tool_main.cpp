#include "core/tool_main.hpp"

#include <csignal>
#include <malloc.h>
#include <new>
#include <unistd.h>

#include "core/failure.hpp"

namespace core {
namespace {

std::string programName(const char* argv0) {
    const std::string path = argv0 != nullptr ? argv0 : "";
    return path.substr(path.rfind('/') + 1);
}

}  // namespace

void keepLargeBuffersInHeap() {
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
}

int runTool(int argc, char** argv, const std::function<void(const std::vector<std::string>&, Streams)>& body) {
    // A closed pipe shows as a failed write (EPIPE) rather than killing us.
    std::signal(SIGPIPE, SIG_IGN);
    keepLargeBuffersInHeap();
    Writer out(STDOUT_FILENO, "standard output", 1 << 18);
    Writer err(STDERR_FILENO, "standard error", 1 << 12);
    std::string message;
    try {
        body(std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc), Streams{out, err});
        out.flush();
        err.flush();
        return 0;
    } catch (const Failure& failure) {
        message = failure.what();
    } catch (const std::bad_alloc&) {
        message = "out of memory";
    }
    out.tryFlush();
    err.tryFlush();
    const std::string line = programName(argc > 0 ? argv[0] : nullptr) + ": " + message + "\n";
    Writer last(STDERR_FILENO, "standard error", line.size() + 1);
    last.write(line);
    last.tryFlush();
    return 1;
}

}  // namespace core
