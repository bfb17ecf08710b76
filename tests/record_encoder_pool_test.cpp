// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// The encoder pool the GIF and PNG sequence writers hand their pictures to:
// results come back in the order the jobs were handed in, whatever order
// the threads finish them in; a job's failure reaches its own future; and a
// pool dropped with jobs still waiting stops.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <stdexcept>
#include <thread>
#include <vector>

#include "record/encoder_pool.hpp"

namespace {

using record::EncoderPool;

TEST(EncoderPool, ResultsComeInTheOrderHandedIn) {
    EncoderPool pool(4);
    ASSERT_EQ(pool.threads(), 4u);
    std::atomic<int> ran{0};
    std::vector<std::future<int>> results;
    constexpr int JOBS = 200;
    for (int i = 0; i < JOBS; ++i) {
        // Early jobs take longest, so later ones finish first.
        results.push_back(pool.run([i, &ran] {
            std::this_thread::sleep_for(std::chrono::microseconds((JOBS - i) % 7 * 100));
            ++ran;
            return i * 3 + 1;
        }));
    }
    for (int i = 0; i < JOBS; ++i) EXPECT_EQ(results[static_cast<size_t>(i)].get(), i * 3 + 1);
    EXPECT_EQ(ran.load(), JOBS);
}

TEST(EncoderPool, AFailingJobReachesOnlyItsOwnFuture) {
    EncoderPool pool(2);
    auto fails = pool.run([]() -> int { throw std::runtime_error("disk full"); });
    auto works = pool.run([] { return 7; });
    EXPECT_THROW(fails.get(), std::runtime_error);
    EXPECT_EQ(works.get(), 7);
}

// A pool dropped mid-recording (a write failed) waits for the job running
// and need not run those still waiting: each of those either ran or says,
// through its future, that it never will.
TEST(EncoderPool, DroppedPoolFinishesTheRunningJob) {
    std::promise<void> release;
    std::atomic<int> ran{0};
    std::future<void> running;
    std::vector<std::future<void>> waiting;
    std::thread opener;
    {
        EncoderPool pool(1);
        std::promise<void> started;
        running = pool.run([&started, released = release.get_future(), &ran] {
            started.set_value();
            released.wait();
            ++ran;
        });
        started.get_future().wait();
        for (int i = 0; i < 5; ++i) waiting.push_back(pool.run([&ran] { ++ran; }));
        opener = std::thread([&release] { release.set_value(); });
    }
    opener.join();
    running.get();
    int unrun = 0;
    for (auto& job : waiting) {
        try {
            job.get();
        } catch (const std::future_error& error) {
            EXPECT_EQ(error.code(), std::future_errc::broken_promise);
            ++unrun;
        }
    }
    EXPECT_EQ(ran.load() + unrun, 6);
}

}  // namespace
