// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// The threads on which the GIF and PNG sequence writers encode their
// pictures: a few long-lived threads, one per core from 2 to 12, taking
// jobs in the order they come. Their libraries' compression (giflib's LZW,
// zlib's deflate) is most of their time and each picture's starts afresh,
// so the writers hand each picture to the pool and write the results in
// the order they were handed in: the same bytes as encoding them in turn.
// Threads started once, not one per picture, leave the recording's own
// thread nothing to do but run the demo and hand pictures on.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <future>
#include <mutex>
#include <stop_token>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

namespace record {

// One per core, from 2 to 12.
size_t encoder_threads();

class EncoderPool {
  public:
    explicit EncoderPool(size_t threads = encoder_threads());
    // Jobs not yet started are dropped (their futures say so); running
    // ones finish first.
    ~EncoderPool() = default;
    EncoderPool(const EncoderPool&) = delete;
    EncoderPool& operator=(const EncoderPool&) = delete;

    size_t threads() const { return threads_.size(); }
    // How many jobs a writer keeps handed in before it waits for the
    // oldest: two per thread, so that a thread that finishes finds another
    // waiting.
    size_t jobs_in_hand() const { return JOBS_IN_HAND_PER_THREAD * threads(); }

    // Runs `job` on the first free thread; what it returns, or throws,
    // comes through the future.
    template <typename Job>
    std::future<std::invoke_result_t<Job&>> run(Job job) {
        std::packaged_task<std::invoke_result_t<Job&>()> task(std::move(job));
        auto result = task.get_future();
        push(std::packaged_task<void()>([task = std::move(task)]() mutable { task(); }));
        return result;
    }

  private:
    static constexpr size_t JOBS_IN_HAND_PER_THREAD = 2;

    void push(std::packaged_task<void()> job);
    void work(const std::stop_token& stop);

    std::mutex mutex_;
    std::condition_variable_any wake_;
    std::deque<std::packaged_task<void()>> jobs_;
    std::vector<std::jthread> threads_;  // last, so that they stop first
};

}  // namespace record
