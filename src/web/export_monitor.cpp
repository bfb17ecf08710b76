// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

#include "web/export_monitor.hpp"

#include <algorithm>
#include <utility>

#include "pc/keyboard.hpp"
#include "picture/picture_blend.hpp"
#include "picture/rgba_palette.hpp"
#include "present/schedule.hpp"

namespace web {

namespace {

void to_rgba(const pc::Picture& picture, RgbaPicture& out) {
    picture::to_rgba(picture, out);
}

// 0RGB to RGBA words.
void to_rgba(const picture::XrgbPicture& picture, RgbaPicture& out) {
    for (size_t i = 0; i < out.size(); ++i) {
        const uint32_t xrgb = picture[i];
        out[i] = (xrgb >> 16 & 0xFF) | (xrgb & 0xFF00) | (xrgb & 0xFF) << 16 | picture::RGBA_OPAQUE;
    }
}

// File frames that show the first `demo_frames` frames: those that begin
// before the next frame falls due (ceil(N x file rate / demo rate)).
uint64_t file_frames_for(const present::FrameClock& file_clock, uint64_t demo_frames) {
    const int64_t end_ns = present::DEMO_CLOCK.due_ns(demo_frames);
    return file_clock.frames_due_before(end_ns);
}

}  // namespace

ExportMonitor::ExportMonitor(ExportSink& sink, ExportOptions options)
    : sink_(sink), options_(std::move(options)) {
    const auto demo_frames = static_cast<uint64_t>(std::max(options_.demo_frames, 1));
    file_frames_wanted_ =
        options_.file_clock ? file_frames_for(*options_.file_clock, demo_frames) : demo_frames;
    std::stable_sort(
        options_.keys.begin(), options_.keys.end(),
        [](const run::ScriptedKey& a, const run::ScriptedKey& b) { return a.frame < b.frame; });
}

void ExportMonitor::deliver_scripted_keys(int frame, pc::Keyboard& keyboard) {
    while (next_scripted_key_ < options_.keys.size() &&
           options_.keys[next_scripted_key_].frame <= frame) {
        keyboard.push(options_.keys[next_scripted_key_].key_word);
        ++next_scripted_key_;
    }
}

void ExportMonitor::emit(const RgbaPicture& picture) {
    if (!sink_.take(picture, file_frames_)) {
        cancelled_ = true;
        throw pc::RunEnded{};
    }
    ++file_frames_;
}

void ExportMonitor::show_frame(const pc::Picture& picture, pc::Keyboard& keyboard) {
    const uint64_t frame = demo_frames_shown_++;
    if (!options_.file_clock) {
        to_rgba(picture, pictures_->rgba);
        emit(pictures_->rgba);
    } else {
        const present::FrameClock& clock = *options_.file_clock;
        // Output frames are handed over as soon as their newest frame is
        // there; frames only rise from one output frame to the next.
        while (file_frames_ < file_frames_wanted_) {
            const present::RefreshSlot slot{file_frames_, clock.due_ns(file_frames_),
                                            clock.due_ns(file_frames_ + 1)};
            present::Shown shown = present::shown_at(options_.pacing, present::DEMO_CLOCK, slot);
            // The last output frame never waits for a frame past the run.
            if (shown.frame >= static_cast<uint64_t>(options_.demo_frames)) {
                shown = {static_cast<uint64_t>(options_.demo_frames) - 1, present::FULL_WEIGHT};
            }
            if (shown.frame > frame) break;
            if (shown.mixed() && frame > 0) {
                picture::blend_pictures(picture, pictures_->previous, shown.weight,
                                        pictures_->mixed);
                to_rgba(pictures_->mixed, pictures_->rgba);
            } else {
                to_rgba(picture, pictures_->rgba);
            }
            emit(pictures_->rgba);
        }
        pictures_->previous = picture;
    }
    if (demo_frames_shown_ >= static_cast<uint64_t>(options_.demo_frames)) throw pc::RunEnded{};
    deliver_scripted_keys(static_cast<int>(demo_frames_shown_), keyboard);
}

}  // namespace web
