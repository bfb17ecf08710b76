/*
 * Picks the encoder thread count from the core count; an unknown count, reported as 0, becomes 2.
 */
#include "record/encoder_threads.hpp"

#include <algorithm>
#include <thread>

namespace record {

namespace {

constexpr unsigned MIN_ENCODER_THREADS = 2;
constexpr unsigned MAX_ENCODER_THREADS = 12;

}  // namespace

size_t encoder_threads() {
    return std::clamp(std::thread::hardware_concurrency(), MIN_ENCODER_THREADS,
                      MAX_ENCODER_THREADS);
}

}  // namespace record
