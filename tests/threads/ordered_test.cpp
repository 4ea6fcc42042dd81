#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "core/failure.hpp"
#include "core/jobs.hpp"
#include "core/ordered.hpp"
#include "core/thread_pool.hpp"

namespace core {
namespace {

// Items that finish out of order: later items are quicker, so a worker is
// often done with item i + 1 before item i.
std::string slowFirst(std::size_t i, std::size_t count) {
    std::this_thread::sleep_for(std::chrono::microseconds(50 * ((count - i) % 7)));
    return "item " + std::to_string(i);
}

TEST(RunOrdered, EmitsEveryItemInOrderAtAnyJobCount) {
    for (const unsigned jobs : {1u, 2u, 8u}) {
        ThreadPool pool(jobs);
        const std::size_t count = 200;
        std::vector<std::string> emitted;
        const std::thread::id caller = std::this_thread::get_id();
        runOrdered(
            pool, count, [&](std::size_t i) { return slowFirst(i, count); },
            [&](std::size_t i, std::string text) {
                EXPECT_EQ(std::this_thread::get_id(), caller);
                EXPECT_EQ(i, emitted.size());
                emitted.push_back(std::move(text));
            });
        ASSERT_EQ(emitted.size(), count) << jobs << " jobs";
        for (std::size_t i = 0; i < count; ++i) EXPECT_EQ(emitted[i], "item " + std::to_string(i));
    }
}

TEST(RunOrdered, OneJobComputesEachItemJustBeforeEmittingIt) {
    ThreadPool pool(1);
    std::vector<std::string> events;
    runOrdered(
        pool, 3,
        [&](std::size_t i) {
            events.push_back("compute " + std::to_string(i));
            return i;
        },
        [&](std::size_t i, std::size_t) { events.push_back("emit " + std::to_string(i)); });
    EXPECT_EQ(events, (std::vector<std::string>{"compute 0", "emit 0", "compute 1", "emit 1", "compute 2", "emit 2"}));
}

// Item k fails (and, in some cases, later items fail too, with other
// messages): the items before k are emitted, k's failure comes out, and
// nothing after k is emitted, whichever finished first.
TEST(RunOrdered, AFailureAtItemKEndsTheRunThereAndDropsLaterItems) {
    struct Case {
        std::size_t failing;
        bool laterFailToo;
    };
    for (const unsigned jobs : {1u, 2u, 8u}) {
        for (const Case c : {Case{0, false}, Case{5, false}, Case{5, true}, Case{99, false}, Case{40, true}}) {
            ThreadPool pool(jobs);
            const std::size_t count = 100;
            std::vector<std::size_t> emitted;
            std::string message;
            try {
                runOrdered(
                    pool, count,
                    [&](std::size_t i) {
                        std::string text = slowFirst(i, count);
                        if (i == c.failing || (c.laterFailToo && i > c.failing)) {
                            throw Failure("bad item " + std::to_string(i));
                        }
                        return text;
                    },
                    [&](std::size_t i, std::string) { emitted.push_back(i); });
            } catch (const Failure& f) {
                message = f.what();
            }
            EXPECT_EQ(message, "bad item " + std::to_string(c.failing)) << jobs << " jobs";
            ASSERT_EQ(emitted.size(), c.failing) << jobs << " jobs";
            for (std::size_t i = 0; i < emitted.size(); ++i) EXPECT_EQ(emitted[i], i);
        }
    }
}

// A failure of the writer (emit) ends the run as well, after the tasks
// under way are done.
TEST(RunOrdered, AFailureWhileEmittingEndsTheRun) {
    ThreadPool pool(4);
    std::atomic<std::size_t> computed{0};
    std::size_t emitted = 0;
    EXPECT_THROW(runOrdered(
                     pool, 1000,
                     [&](std::size_t i) {
                         ++computed;
                         return i;
                     },
                     [&](std::size_t i, std::size_t) {
                         if (i == 10) throw Failure("write error");
                         ++emitted;
                     }),
                 Failure);
    EXPECT_EQ(emitted, 10u);
    EXPECT_LE(computed.load(), 10u + 1 + 8);  // the default window: two items per job
}

// No item is computed more than `window` items beyond the one being
// emitted, however slow the writer: that bounds what the run holds. A
// window of one computes the next item while one is emitted.
TEST(RunOrdered, TheWindowBoundsTheResultsHeldAheadOfTheWriter) {
    for (const std::size_t window : {1u, 3u, 16u}) {
        ThreadPool pool(4);
        std::atomic<std::size_t> emitted{0};
        std::atomic<std::size_t> held{0}, mostHeld{0};
        std::atomic<bool> beyondWindow{false};
        runOrdered(
            pool, 300,
            [&](std::size_t i) {
                if (i > emitted.load() + window) beyondWindow = true;
                const std::size_t now = ++held;
                for (std::size_t m = mostHeld.load(); now > m && !mostHeld.compare_exchange_weak(m, now);) {
                }
                return i;
            },
            [&](std::size_t, std::size_t) {
                std::this_thread::sleep_for(std::chrono::microseconds(20));
                --held;
                ++emitted;
            },
            window);
        EXPECT_FALSE(beyondWindow) << "window " << window;
        EXPECT_LE(mostHeld.load(), window + 1);
        EXPECT_EQ(emitted.load(), 300u);
    }
}

// The next item computes while one is emitted, even with a window of one.
TEST(RunOrdered, ComputesTheNextItemWhileOneIsEmitted) {
    ThreadPool pool(2);
    std::atomic<std::size_t> computed{0};
    bool nextComputedMeanwhile = false;
    runOrdered(
        pool, 2,
        [&](std::size_t i) {
            ++computed;
            return i;
        },
        [&](std::size_t i, std::size_t) {
            if (i != 0) return;
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
            while (computed.load() < 2 && std::chrono::steady_clock::now() < until) std::this_thread::yield();
            nextComputedMeanwhile = computed.load() == 2;
        },
        1);
    EXPECT_TRUE(nextComputedMeanwhile);
}

TEST(Jobs, ReadsAWholeNumberFromOneTo1024OrTheCores) {
    EXPECT_EQ(jobsFrom("1"), 1u);
    EXPECT_EQ(jobsFrom("8"), 8u);
    EXPECT_EQ(jobsFrom("1024"), 1024u);
    EXPECT_GE(jobsFrom(std::nullopt), 1u);
    EXPECT_EQ(jobsFrom(""), jobsFrom(std::nullopt));
    for (const char* bad : {"0", "1025", "-2", "+2", " 2", "2 ", "2.0", "two", "99999999999999999999"}) {
        try {
            jobsFrom(bad);
            ADD_FAILURE() << bad;
        } catch (const Failure& f) {
            const std::string message = f.what();
            EXPECT_EQ(message, std::string("CONCORD_JOBS must be a whole number from 1 to 1024, not \"") + bad + "\"");
        }
    }
}

}  // namespace
}  // namespace core
