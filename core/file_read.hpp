// Reading a whole input file into memory with one open/fstat/read.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace core {

// Leaves the elements that resize() adds uninitialised: a file buffer is
// read into at once, and zeroing megabytes first costs a pass over them.
template <class T>
struct UninitializedAllocator : std::allocator<T> {
    template <class U>
    struct rebind {
        using other = UninitializedAllocator<U>;
    };
    UninitializedAllocator() = default;
    template <class U>
    explicit UninitializedAllocator(const UninitializedAllocator<U>&) {}
    template <class U>
    void construct(U* p) {
        ::new (static_cast<void*>(p)) U;
    }
    template <class U, class... Args>
    void construct(U* p, Args&&... args) {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
};

using FileBytes = std::vector<char, UninitializedAllocator<char>>;

// The largest file the tables hold: their cell offsets are 32-bit.
inline constexpr std::size_t kMaxFileBytes = 0xFFFF'FFFE;

// Throws the Failure for content beyond kMaxFileBytes.
[[noreturn]] void failTooLarge(const std::string& path);

// The whole content of the file at `path`. Only regular files are read: a
// FIFO or device listed among the inputs fails at once rather than blocking
// or reading without end, and a file beyond kMaxFileBytes fails before any
// of it is read. Throws Failure naming the path and the reason.
FileBytes readWholeFile(const std::string& path);

// Gives a file's buffer back once its content is no longer needed, for the
// next readWholeFile to reuse (see core/recycler.hpp).
void recycle(FileBytes&& bytes) noexcept;

}  // namespace core
