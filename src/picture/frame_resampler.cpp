// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

#include "picture/frame_resampler.hpp"

#include <algorithm>
#include <numeric>

#include "pc/timing.hpp"

namespace picture {

namespace {

struct Periods {
    int64_t demo;    // A
    int64_t output;  // B
};

// One demo frame lasts 359200 / 25175000 s and one output frame d / n s: in
// units of 1 / (25175000 n) s they are 359200 n and 25175000 d, reduced.
Periods periods(FrameRate rate) {
    int64_t demo = static_cast<int64_t>(pc::FRAME_RATE_DENOMINATOR) * rate.numerator;
    int64_t output = static_cast<int64_t>(pc::FRAME_RATE_NUMERATOR) * rate.denominator;
    const int64_t common = std::gcd(demo, output);
    return {demo / common, output / common};
}

int64_t ceil_div(int64_t a, int64_t b) {
    return (a + b - 1) / b;
}

}  // namespace

FrameRate demo_frame_rate() {
    const auto numerator = static_cast<int64_t>(pc::FRAME_RATE_NUMERATOR);
    const auto denominator = static_cast<int64_t>(pc::FRAME_RATE_DENOMINATOR);
    const int64_t common = std::gcd(numerator, denominator);
    return {numerator / common, denominator / common};
}

FrameRate frame_rate_of_thousandths(int64_t thousandths) {
    const int64_t common = std::gcd(thousandths, FPS_UNITS);
    return {thousandths / common, FPS_UNITS / common};
}

int64_t output_frames_before(FrameRate rate, int64_t frame) {
    const Periods p = periods(rate);
    return ceil_div(frame * p.demo, p.output);
}

FrameResampler::FrameResampler(FrameRate output, Resample how) : how_(how) {
    const Periods p = periods(output);
    demo_period_ = p.demo;
    output_period_ = p.output;
}

void FrameResampler::after_frame(int64_t frame, std::vector<OutputFrame>& out) {
    out.clear();
    if (how_ == Resample::Drop) {
        // Output frames that start within this demo frame show it.
        const int64_t until = ceil_div((frame + 1) * demo_period_, output_period_);
        for (; next_output_ < until; ++next_output_) out.push_back({frame, frame});
        return;
    }
    // Output frames that end by the end of this demo frame are complete.
    const int64_t end = (frame + 1) * demo_period_;
    const int64_t until = end / output_period_;
    for (; next_output_ < until; ++next_output_) out.push_back(blend_output(next_output_, end));
}

void FrameResampler::at_end(int64_t frames, std::vector<OutputFrame>& out) {
    out.clear();
    const int64_t end = frames * demo_period_;
    const int64_t until = ceil_div(end, output_period_);
    if (frames == 0) return;
    for (; next_output_ < until; ++next_output_) {
        if (how_ == Resample::Drop) {
            const int64_t shown = next_output_ * output_period_ / demo_period_;
            out.push_back({shown, shown});
        } else {
            out.push_back(blend_output(next_output_, end));
        }
    }
}

int64_t FrameResampler::oldest_needed() const {
    return next_output_ * output_period_ / demo_period_;
}

OutputFrame FrameResampler::blend_output(int64_t k, int64_t end) const {
    const int64_t start = k * output_period_;
    const int64_t stop = std::min((k + 1) * output_period_, end);
    // The two demo frames with the largest shares of [start, stop); on a
    // tie the later one, which is the newer picture.
    int64_t first = -1;
    int64_t first_share = 0;
    int64_t second = -1;
    int64_t second_share = 0;
    for (int64_t j = start / demo_period_; j * demo_period_ < stop; ++j) {
        const int64_t share =
            std::min((j + 1) * demo_period_, stop) - std::max(j * demo_period_, start);
        if (share >= first_share) {
            second = first;
            second_share = first_share;
            first = j;
            first_share = share;
        } else if (share >= second_share) {
            second = j;
            second_share = share;
        }
    }
    if (second < 0) return {first, first};
    const int64_t older = std::min(first, second);
    const int64_t newer = std::max(first, second);
    const int64_t newer_share = newer == first ? first_share : second_share;
    const int64_t total = first_share + second_share;
    const auto weight =
        static_cast<uint16_t>((newer_share * OutputFrame::FULL_WEIGHT * 2 + total) / (2 * total));
    if (weight == 0) return {older, older};
    if (weight == OutputFrame::FULL_WEIGHT) return {newer, newer};
    return {older, newer, weight};
}

ResampledFrames::ResampledFrames(FrameRate output, Resample how) : resampler_(output, how) {}

std::span<const OutputFrame> ResampledFrames::add(const pc::Picture& picture) {
    // The output frames of the last call are done with: only the pictures
    // that one still due may show are kept, the newest always.
    while (kept_first_ < resampler_.oldest_needed() && kept_.size() > 1) {
        kept_.pop_front();
        ++kept_first_;
    }
    kept_.push_back(picture);
    resampler_.after_frame(received_++, due_);
    return due_;
}

std::span<const OutputFrame> ResampledFrames::finish() {
    resampler_.at_end(received_, due_);
    return due_;
}

const pc::Picture& ResampledFrames::picture(int64_t frame) const {
    return kept_[static_cast<size_t>(frame - kept_first_)];
}

}  // namespace picture
