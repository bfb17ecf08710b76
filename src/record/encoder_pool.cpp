// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

#include "record/encoder_pool.hpp"

#include <algorithm>

namespace record {

namespace {

// A fixed set of threads shares one queue guarded by a mutex. A worker takes the front job under
// the lock but runs it outside, so jobs start in order and may finish in another.
constexpr unsigned MIN_ENCODER_THREADS = 2;
constexpr unsigned MAX_ENCODER_THREADS = 12;

}  // namespace

size_t encoder_threads() {
    // A count of 0, which means the number of cores is unknown, becomes 2 here.
    return std::clamp(std::thread::hardware_concurrency(), MIN_ENCODER_THREADS,
                      MAX_ENCODER_THREADS);
}

EncoderPool::EncoderPool(size_t threads) {
    const size_t count = std::max<size_t>(threads, 1);
    threads_.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        threads_.emplace_back([this](const std::stop_token& stop) { work(stop); });
    }
}

void EncoderPool::push(std::packaged_task<void()> job) {
    {
        const std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(job));
    }
    wake_.notify_one();
}

void EncoderPool::work(const std::stop_token& stop) {
    while (true) {
        std::packaged_task<void()> job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, stop, [this] { return !jobs_.empty(); });
            // A stop also ends the wait, perhaps with the queue empty, so this must precede
            // front().
            if (stop.stop_requested()) return;
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        job();
    }
}

}  // namespace record
