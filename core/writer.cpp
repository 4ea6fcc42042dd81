/*
 * Writes a Writer's buffer out to its descriptor, retrying until every byte is out. drain throws a
 * Failure that names the stream when a write fails, and tryFlush only returns false. writeSlow
 * passes a text larger than the free room through the buffer one full buffer at a time.
 */
#include "core/writer.hpp"

#include <cerrno>
#include <cstring>
#include <unistd.h>

#include "core/failure.hpp"

namespace core {

Writer::Writer(int fd, std::string name, std::size_t capacity)
    : fd_(fd), name_(std::move(name)), buffer_(std::max<std::size_t>(capacity, 64)) {}

bool Writer::writeAll(const char* data, std::size_t size) noexcept {
    while (size > 0) {
        const ssize_t n = ::write(fd_, data, size);
        if (n < 0) {
            // A write interrupted by a signal is retried. A short write moves data on and goes
            // round again, so a partial write is never taken for the whole.
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

void Writer::drain() {
    const std::size_t used = used_;
    // used_ is reset before the write. After a failure the buffer then counts as empty, and a
    // later flush does not send the same bytes again.
    used_ = 0;
    if (!writeAll(buffer_.data(), used)) {
        throw Failure("error writing " + name_ + ": " + std::strerror(errno));
    }
}

bool Writer::tryFlush() noexcept {
    const std::size_t used = used_;
    used_ = 0;
    return writeAll(buffer_.data(), used);
}

void Writer::writeSlow(std::string_view text) {
    // Fill the buffer, write it out, and so on: a text longer than the
    // buffer goes out in whole buffers all the same.
    while (text.size() > buffer_.size() - used_) {
        // Example: with a buffer of 64, 60 used and a text of 10, the first 4 bytes fill the
        // buffer and are drained. The remaining 6 then fit and are copied below.
        const std::size_t room = buffer_.size() - used_;
        text.copy(buffer_.data() + used_, room);
        used_ += room;
        text.remove_prefix(room);
        drain();
    }
    text.copy(buffer_.data() + used_, text.size());
    used_ += text.size();
}

}  // namespace core
