// Test-only: what native code on one thread allocated with malloc while that
// thread was inside a search call, and still holds. Preloaded into the JVM
// (LD_PRELOAD) so that every malloc of the process passes through it; the
// Java side (NativeHeap.java) opens a window around each call. Whatever the
// library, or the JVM on its behalf (texts, array copies, references),
// allocates in a window and never frees stays counted, while the JVM's own
// memory (heap, compiled code, other threads) never is.
#include <jni.h>

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <malloc.h>

extern "C" {
void* __libc_malloc(std::size_t);
void* __libc_calloc(std::size_t, std::size_t);
void* __libc_realloc(void*, std::size_t);
void* __libc_memalign(std::size_t, std::size_t);
void __libc_free(void*);
}

namespace {

// Blocks allocated in a window and not yet freed, by address: open
// addressing with linear probing, deletion by shifting back. Static, since
// it must never allocate.
constexpr std::size_t kSlots = std::size_t{1} << 18;
struct Slot {
    void* block;
    std::size_t size;
};
Slot slots[kSlots];
std::size_t used = 0;
std::size_t heldBytes = 0;
bool overflowed = false;
std::atomic<std::size_t> tracked{0};  // `used`, readable without the lock
std::atomic_flag lock = ATOMIC_FLAG_INIT;
std::atomic<bool> interposing{false};

void* planted = nullptr;  // kept only to stop the compiler from dropping it

__thread bool inWindow __attribute__((tls_model("initial-exec"))) = false;

class Locked {
public:
    Locked() {
        while (lock.test_and_set(std::memory_order_acquire)) {
        }
    }
    ~Locked() { lock.clear(std::memory_order_release); }
};

std::size_t home(const void* block) {
    return static_cast<std::size_t>((reinterpret_cast<std::uintptr_t>(block) >> 4) * 0x9E3779B97F4A7C15u >> 46);
}

void track(void* block, std::size_t size) {
    const Locked guard;
    if (used + 1 >= kSlots) {  // keep a free slot so that probes end
        overflowed = true;
        return;
    }
    std::size_t i = home(block);
    while (slots[i].block != nullptr) i = (i + 1) % kSlots;
    slots[i] = {block, size};
    ++used;
    heldBytes += size;
    tracked.store(used, std::memory_order_relaxed);
}

void untrack(void* block) {
    if (block == nullptr || tracked.load(std::memory_order_relaxed) == 0) return;
    const Locked guard;
    std::size_t i = home(block);
    while (slots[i].block != block) {
        if (slots[i].block == nullptr) return;
        i = (i + 1) % kSlots;
    }
    heldBytes -= slots[i].size;
    --used;
    tracked.store(used, std::memory_order_relaxed);
    // Move later entries of the probe run back into the hole, each unless
    // its home lies cyclically after the hole, up to its own slot.
    std::size_t hole = i;
    slots[hole].block = nullptr;
    for (std::size_t j = (hole + 1) % kSlots; slots[j].block != nullptr; j = (j + 1) % kSlots) {
        const std::size_t want = home(slots[j].block);
        const bool staysPut = hole < j ? (want > hole && want <= j) : (want > hole || want <= j);
        if (!staysPut) {
            slots[hole] = slots[j];
            slots[j].block = nullptr;
            hole = j;
        }
    }
}

void* noted(void* block, std::size_t size) {
    interposing.store(true, std::memory_order_relaxed);
    if (block != nullptr && inWindow) track(block, size);
    return block;
}

}  // namespace

extern "C" {

void* malloc(std::size_t size) { return noted(__libc_malloc(size), size); }

void* calloc(std::size_t n, std::size_t size) { return noted(__libc_calloc(n, size), n * size); }

void* realloc(void* block, std::size_t size) {
    void* moved = __libc_realloc(block, size);
    if (moved == nullptr && size != 0) return nullptr;  // the old block stays as it was
    untrack(block);
    return noted(moved, size);
}

void* reallocarray(void* block, std::size_t n, std::size_t size) {
    std::size_t bytes = 0;
    if (__builtin_mul_overflow(n, size, &bytes)) {
        errno = ENOMEM;
        return nullptr;
    }
    return realloc(block, bytes);
}

void free(void* block) {
    untrack(block);
    __libc_free(block);
}

void* memalign(std::size_t alignment, std::size_t size) { return noted(__libc_memalign(alignment, size), size); }

void* aligned_alloc(std::size_t alignment, std::size_t size) { return memalign(alignment, size); }

int posix_memalign(void** out, std::size_t alignment, std::size_t size) {
    if (alignment % sizeof(void*) != 0 || (alignment & (alignment - 1)) != 0) return EINVAL;
    void* block = memalign(alignment, size);
    if (block == nullptr) return ENOMEM;
    *out = block;
    return 0;
}

void* valloc(std::size_t size) { return memalign(4096, size); }

void* pvalloc(std::size_t size) { return memalign(4096, (size + 4095) & ~std::size_t{4095}); }

JNIEXPORT jboolean JNICALL Java_NativeHeap_active(JNIEnv*, jclass) {
    return interposing.load(std::memory_order_relaxed) ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT void JNICALL Java_NativeHeap_enter(JNIEnv*, jclass) { inWindow = true; }

JNIEXPORT void JNICALL Java_NativeHeap_leave(JNIEnv*, jclass) { inWindow = false; }

// Bytes allocated in windows and not freed; -1 once too many blocks were
// held to keep count of (a leak in itself).
JNIEXPORT jlong JNICALL Java_NativeHeap_held(JNIEnv*, jclass) {
    const Locked guard;
    return overflowed ? -1 : static_cast<jlong>(heldBytes);
}

// The planted leak that shows the count works: a block of `bytes` and a
// text's UTF-8 copy, neither given back. Counted when made in a window.
JNIEXPORT void JNICALL Java_NativeHeap_plantLeak(JNIEnv* env, jclass, jint bytes, jstring text) {
    planted = std::malloc(static_cast<std::size_t>(bytes));
    env->GetStringUTFChars(text, nullptr);
}

}  // extern "C"
