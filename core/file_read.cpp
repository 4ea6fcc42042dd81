#include "core/file_read.hpp"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/failure.hpp"
#include "core/recycler.hpp"
#include "core/text_form.hpp"

namespace core {
namespace {

[[noreturn]] void fail(const std::string& path, const std::string& reason) {
    throw Failure(quoted(path) + ": cannot read file: " + reason);
}

class Fd {
public:
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd() {
        if (fd_ >= 0) ::close(fd_);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

// read(2), retried when interrupted; throws on failure.
ssize_t readSome(int fd, char* into, std::size_t room, const std::string& path) {
    for (;;) {
        const ssize_t n = ::read(fd, into, room);
        if (n >= 0) return n;
        if (errno != EINTR) fail(path, std::strerror(errno));
    }
}

// The buffers of the files let go: a few more than the files that a run
// holds at once.
Recycler<FileBytes>& fileBuffers() {
    static Recycler<FileBytes> buffers(8);
    return buffers;
}

}  // namespace

void recycle(FileBytes&& bytes) noexcept { fileBuffers().give(std::move(bytes)); }

void failTooLarge(const std::string& path) { fail(path, "larger than 4 GiB"); }

FileBytes readWholeFile(const std::string& path) {
    // O_NONBLOCK keeps a FIFO without a writer from blocking the open.
    const Fd fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (fd.get() < 0) {
        const int error = errno;
        // A socket cannot be opened at all (ENXIO); it fails like the other
        // files that are not regular rather than with the device message.
        struct stat st {};
        if (error == ENXIO && ::stat(path.c_str(), &st) == 0 && S_ISSOCK(st.st_mode)) {
            fail(path, "not a regular file");
        }
        fail(path, std::strerror(error));
    }
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) fail(path, std::strerror(errno));
    if (S_ISDIR(st.st_mode)) fail(path, std::strerror(EISDIR));
    if (!S_ISREG(st.st_mode)) fail(path, "not a regular file");
    if (static_cast<std::uint64_t>(st.st_size) > kMaxFileBytes) failTooLarge(path);

    FileBytes content = fileBuffers().take();
    reserveFor(content, static_cast<std::size_t>(st.st_size));
    content.resize(static_cast<std::size_t>(st.st_size));
    std::size_t size = 0;
    for (;;) {
        if (size == content.size()) {
            // All the bytes the status promised are in; look for more (the
            // file may have grown) before growing the buffer.
            char probe[4096];
            const ssize_t n = readSome(fd.get(), probe, sizeof probe, path);
            if (n == 0) break;
            if (content.size() + static_cast<std::size_t>(n) > kMaxFileBytes) failTooLarge(path);
            content.insert(content.end(), probe, probe + n);
            size = content.size();
            continue;
        }
        const ssize_t n = readSome(fd.get(), content.data() + size, content.size() - size, path);
        if (n == 0) break;
        size += static_cast<std::size_t>(n);
    }
    content.resize(size);
    return content;
}

}  // namespace core
