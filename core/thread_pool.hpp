// The one pool of worker threads of a run: a fixed number of workers taking
// tasks in the order given. A pool of one job has no threads at all: its
// tasks run at once on the calling thread, which is the sequential path.
// runOrdered (core/ordered.hpp) is how the tools use it.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace core {

class ThreadPool {
public:
    explicit ThreadPool(unsigned jobs);
    // Waits for the tasks given so far, then ends the workers.
    ~ThreadPool();
    ThreadPool(const ThreadPool&) = delete;
    ThreadPool& operator=(const ThreadPool&) = delete;

    unsigned jobs() const { return jobs_; }
    // Runs `task` on a worker; on the calling thread, before returning, at
    // one job. A task must not throw (runOrdered catches for its tasks).
    void submit(std::function<void()> task);

private:
    void work();

    unsigned jobs_;
    std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<std::function<void()>> tasks_;
    bool closing_ = false;
    std::vector<std::thread> workers_;
};

}  // namespace core
