// Large buffers kept for reuse instead of freed. A run reads file after file
// into buffers of about the same size; taking back one of the buffers of a
// file let go avoids touching fresh memory (page faults cost more than the
// copy they precede) and keeps freed copies from piling up in the heaps of
// the workers, so a run holds only as many buffers as it ever uses at once.
#pragma once

#include <algorithm>
#include <cstddef>
#include <mutex>
#include <vector>

namespace core {

// A bounded store of emptied buffers of type Buffer (a vector-like type with
// clear(), capacity() and a move constructor). Any thread may take and give.
template <class Buffer>
class Recycler {
public:
    explicit Recycler(std::size_t keep) : keep_(keep) { kept_.reserve(keep); }
    Recycler(const Recycler&) = delete;
    Recycler& operator=(const Recycler&) = delete;

    // An empty buffer: the largest one kept, if any, else a new one.
    Buffer take() {
        const std::lock_guard lock(mutex_);
        if (kept_.empty()) return Buffer();
        const auto largest = std::max_element(
            kept_.begin(), kept_.end(), [](const Buffer& a, const Buffer& b) { return a.capacity() < b.capacity(); });
        Buffer buffer = std::move(*largest);
        if (largest != kept_.end() - 1) *largest = std::move(kept_.back());
        kept_.pop_back();
        return buffer;
    }
    // Takes `buffer` back, emptied, unless `keep` buffers are kept already
    // (then its owner frees it) or it holds nothing.
    void give(Buffer&& buffer) noexcept {
        buffer.clear();
        if (buffer.capacity() == 0) return;
        const std::lock_guard lock(mutex_);
        if (kept_.size() < keep_) kept_.push_back(std::move(buffer));  // room reserved: no allocation
    }

private:
    std::mutex mutex_;
    std::size_t keep_;
    std::vector<Buffer> kept_;
};

// Room for `size` elements in `buffer`, with an eighth more when it has to
// grow: the next file, a little longer, then fits too.
template <class Buffer>
void reserveFor(Buffer& buffer, std::size_t size) {
    if (buffer.capacity() < size) buffer.reserve(size + size / 8);
}

}  // namespace core
