/*
 * Writes a text to a path whole or not at all. The text goes into a hidden temporary file in the
 * target's folder, made by mkstemps, which then gets the mode the umask gives a new file, is
 * closed and is renamed over the target. While the temporary exists, its name sits in a fixed
 * static buffer that the SIGINT, SIGTERM and SIGHUP handler reads to unlink it. The previous
 * handlers come back on every path out. Any failing step unlinks the temporary and throws a
 * Failure naming the target and strerror's reason.
 */
#include "report/page_file.hpp"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/failure.hpp"
#include "core/text_form.hpp"

namespace report {
namespace {

// The temporary file while it exists, for the signal handler (which may only
// use what is async-signal-safe: unlink, signal, raise).
char pendingPath[4096] = {};

// Unlinks the pending temporary if one is named, then restores the default action and raises the
// same signal again, so the process ends as it would have without this handler.
extern "C" void removePending(int signal) {
    if (pendingPath[0] != '\0') ::unlink(pendingPath);
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

void fail(const std::string& path, int error) {
    throw core::Failure(core::quoted(path) + ": " + std::strerror(error));
}

// The temporary file's path: in the target's folder, hidden.
std::string temporaryTemplate(const std::string& path) {
    // For "out/page.html" this gives "out/.concord-report-XXXXXX.tmp"; a path without a slash
    // gives the name in the current folder.
    const std::size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
    return folder + ".concord-report-XXXXXX.tmp";
}

bool writeAll(int fd, std::string_view text) {
    while (!text.empty()) {
        const ssize_t n = ::write(fd, text.data(), text.size());
        // A short write is followed by another write for the rest; an interrupted one is retried.
        // A zero-byte write gets EIO, so the caller still has a reason to report.
        if (n < 0 && errno == EINTR) continue;
        if (n == 0) errno = EIO;
        if (n <= 0) return false;
        text.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

mode_t currentUmask() {
    // The umask can only be read by setting it, so it is set to 0 and put straight back. For
    // example, 022 gives mode 0644 below.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

}  // namespace

void writeWhole(const std::string& path, std::string_view text) {
    std::string temporary = temporaryTemplate(path);
    // The template and its terminator must fit the buffer, because the handler sees only
    // pendingPath.
    if (temporary.size() >= sizeof pendingPath) fail(path, ENAMETOOLONG);
    // A signal that was ignored stays ignored.
    const int signals[] = {SIGINT, SIGTERM, SIGHUP};
    void (*previous[3])(int) = {};
    for (std::size_t k = 0; k < 3; ++k) {
        previous[k] = std::signal(signals[k], removePending);
        // std::signal returns the handler it replaced; a signal that was SIG_IGN goes back to
        // being ignored.
        if (previous[k] == SIG_IGN) std::signal(signals[k], SIG_IGN);
    }
    const auto restore = [&] {
        for (std::size_t k = 0; k < 3; ++k) std::signal(signals[k], previous[k]);
    };
    // The name is made in place where the handler finds it.
    std::memcpy(pendingPath, temporary.c_str(), temporary.size() + 1);
    // The 4 is the length of ".tmp", which mkstemps keeps after the six characters it replaces.
    const int fd = ::mkstemps(pendingPath, 4);
    if (fd < 0) {
        const int error = errno;
        // With no file made, the name is cleared so that a later signal unlinks nothing.
        pendingPath[0] = '\0';
        restore();
        fail(path, error);
    }
    // Copied out before pendingPath is cleared, so the unlink and rename below still have the
    // name.
    temporary = pendingPath;
    int error = 0;
    // mkstemps creates the file with mode 0600; fchmod gives it the mode an ordinary new file
    // would get. Only the first error is kept, here and on close.
    if (!writeAll(fd, text) || ::fchmod(fd, 0666 & ~currentUmask()) != 0) error = errno;
    if (::close(fd) != 0 && error == 0) error = errno;
    // Rename replaces the target in one step, and it needs the temporary on the same file system,
    // which is why it sits beside the target.
    if (error == 0 && ::rename(temporary.c_str(), path.c_str()) != 0) error = errno;
    if (error != 0) ::unlink(temporary.c_str());
    // Cleared before the handlers are restored, so a signal from here on leaves no file to remove.
    pendingPath[0] = '\0';
    restore();
    if (error != 0) fail(path, error);
}

}  // namespace report
