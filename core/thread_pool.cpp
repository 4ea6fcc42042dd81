/*
 * Runs tasks first-in first-out on a fixed set of workers sharing one mutex-guarded deque; with
 * one job no thread starts and submit runs each task inline. The destructor sets closing_ and
 * wakes every worker, and workers drain the queue before exiting.
 */
#include "core/thread_pool.hpp"

namespace core {

ThreadPool::ThreadPool(unsigned jobs) : jobs_(jobs < 1 ? 1 : jobs) {
    if (jobs_ == 1) return;
    workers_.reserve(jobs_);
    for (unsigned i = 0; i < jobs_; ++i) workers_.emplace_back([this] { work(); });
}

ThreadPool::~ThreadPool() {
    {
        const std::lock_guard lock(mutex_);
        closing_ = true;
    }
    ready_.notify_all();
    for (std::thread& worker : workers_) worker.join();
}

void ThreadPool::submit(std::function<void()> task) {
    if (workers_.empty()) {
        task();
        return;
    }
    {
        const std::lock_guard lock(mutex_);
        tasks_.push_back(std::move(task));
    }
    ready_.notify_one();
}

void ThreadPool::work() {
    for (;;) {
        std::function<void()> task;
        {
            std::unique_lock lock(mutex_);
            ready_.wait(lock, [this] { return closing_ || !tasks_.empty(); });
            if (tasks_.empty()) return;  // closing, and nothing left to run
            task = std::move(tasks_.front());
            tasks_.pop_front();
        }
        // Run outside the lock, so other workers can take tasks meanwhile.
        task();
    }
}

}  // namespace core
