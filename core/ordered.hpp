// Work computed ahead on the pool, committed in order: items 0..count-1 are
// computed on the pool's workers, at most `window` of them beyond the one
// being emitted, and emitted strictly in order on the calling thread. When item k
// fails, items 0..k-1 have been emitted, k's failure is rethrown, and what
// was computed after k is dropped, so what the caller writes, and where a
// run stops, does not depend on the number of jobs. At one job each item
// is computed and emitted in turn on the calling thread, with no threads.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <exception>
#include <mutex>
#include <optional>
#include <type_traits>
#include <vector>

#include "core/thread_pool.hpp"

namespace core {

// The window of runOrdered by default: two results per job, so that every
// worker has its next item while the writer commits.
inline std::size_t defaultWindow(const ThreadPool& pool) { return 2 * static_cast<std::size_t>(pool.jobs()); }

// emit(i, compute(i)) for i = 0..count-1, in this order; `compute` runs on
// the pool's workers (it must only read what other items share), `emit` on
// the calling thread.
template <class Compute, class Emit>
void runOrdered(ThreadPool& pool, std::size_t count, Compute&& compute, Emit&& emit, std::size_t window = 0) {
    using Result = std::invoke_result_t<Compute&, std::size_t>;
    if (pool.jobs() == 1) {
        for (std::size_t i = 0; i < count; ++i) emit(i, compute(i));
        return;
    }
    if (window == 0) window = defaultWindow(pool);

    // Item i's result waits in slot i % window until it is emitted.
    struct Slot {
        std::optional<Result> value;
        std::exception_ptr failure;
        bool done = false;
    };
    struct Shared {
        std::mutex mutex;
        std::condition_variable changed;
        std::vector<Slot> slots;
        std::size_t running = 0;  // items submitted and not yet done
        bool dropping = false;    // the run has stopped: compute nothing more
    } shared;
    shared.slots.resize(window);

    // However the loop below ends, no task may outlive `shared`.
    struct WaitForTasks {
        Shared& s;
        ~WaitForTasks() {
            std::unique_lock lock(s.mutex);
            s.dropping = true;
            s.changed.wait(lock, [this] { return s.running == 0; });
        }
    } waitForTasks{shared};

    std::size_t next = 0;  // the first item not yet submitted
    const auto submitUpTo = [&](std::size_t end) {
        for (; next < count && next < end; ++next) {
            {
                const std::lock_guard lock(shared.mutex);
                ++shared.running;
            }
            pool.submit([&shared, &compute, i = next, window] {
                std::optional<Result> value;
                std::exception_ptr failure;
                bool drop;
                {
                    const std::lock_guard lock(shared.mutex);
                    drop = shared.dropping;
                }
                if (!drop) {
                    try {
                        value.emplace(compute(i));
                    } catch (...) {
                        failure = std::current_exception();
                    }
                }
                // Moved, not copied: the run's thread alone lets go of a
                // failure (and the exception it holds) once it is stored.
                const std::lock_guard lock(shared.mutex);
                Slot& slot = shared.slots[i % window];
                slot.value = std::move(value);
                slot.failure = std::move(failure);
                slot.done = true;
                --shared.running;
                shared.changed.notify_all();
            });
        }
    };

    submitUpTo(window);
    for (std::size_t k = 0; k < count; ++k) {
        std::optional<Result> value;
        {
            std::unique_lock lock(shared.mutex);
            Slot& slot = shared.slots[k % window];
            shared.changed.wait(lock, [&slot] { return slot.done; });
            if (slot.failure) std::rethrow_exception(slot.failure);
            value = std::move(slot.value);
            slot = Slot{};
        }
        submitUpTo(k + 1 + window);  // the next items compute while this one is emitted
        emit(k, std::move(*value));
    }
}

}  // namespace core
