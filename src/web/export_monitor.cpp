// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

#include "web/export_monitor.hpp"

#include <algorithm>
#include <utility>

#include "pc/keyboard.hpp"
#include "picture/picture_blend.hpp"
#include "picture/rgba_palette.hpp"

namespace web {

// The buffer behind `rgba` is filled anew for later frames, so a sink that needs the pixels after
// take() returns must copy them.
bool ExportSink::take_demo_frame(const pc::Picture& picture, uint64_t index, RgbaPicture& rgba) {
    picture::to_rgba(picture, rgba);
    return take(rgba, index);
}

ExportMonitor::ExportMonitor(ExportSink& sink, ExportOptions options)
    : sink_(sink), options_(std::move(options)) {
    // A negative count, cast to unsigned in show_frame, would put the last frame out of reach.
    options_.demo_frames = std::max(options_.demo_frames, 1);
    if (options_.file_rate) resampled_.emplace(*options_.file_rate, options_.resample);
    // Delivery walks the list once and stops at the first later key, so it needs frame order; the
    // stable sort keeps keys of one frame in script order.
    std::stable_sort(
        options_.keys.begin(), options_.keys.end(),
        [](const run::ScriptedKey& a, const run::ScriptedKey& b) { return a.frame < b.frame; });
}

// Called with 0 before the run, then with the count of frames shown: after frame 0 that is 1, so
// frame 1's keys are in the buffer before it is shown.
void ExportMonitor::deliver_scripted_keys(int frame, pc::Keyboard& keyboard) {
    while (next_scripted_key_ < options_.keys.size() &&
           options_.keys[next_scripted_key_].frame <= frame) {
        keyboard.push(options_.keys[next_scripted_key_].key_word);
        ++next_scripted_key_;
    }
}

bool ExportMonitor::taken(bool go_on) {
    if (!go_on) {
        cancelled_ = true;
        return false;
    }
    // Only accepted frames count, so this is also the next frame's index.
    ++file_frames_;
    return true;
}

bool ExportMonitor::hand_over(std::span<const picture::OutputFrame> due) {
    for (size_t i = 0; i < due.size(); ++i) {
        // Three equal frames in `due` cost one conversion but still three take() calls.
        const picture::OutputFrame& shown = due[i];
        // A run of file frames that show the same is made once.
        if (i == 0 || !(shown == due[i - 1])) {
            if (shown.single()) {
                picture::to_rgba(resampled_->picture(shown.newer), pictures_->rgba);
            } else {
                picture::blend_pictures_rgba(resampled_->picture(shown.newer),
                                             resampled_->picture(shown.older), shown.newer_weight,
                                             pictures_->rgba);
            }
        }
        if (!taken(sink_.take(pictures_->rgba, file_frames_))) return false;
    }
    return true;
}

void ExportMonitor::show_frame(const pc::Picture& picture, pc::Keyboard& keyboard) {
    ++demo_frames_shown_;
    // With demo_frames 3, the third call (frame 2) is the last.
    const bool last = demo_frames_shown_ >= static_cast<uint64_t>(options_.demo_frames);
    bool go_on = true;
    if (!resampled_) {
        go_on = taken(sink_.take_demo_frame(picture, file_frames_, pictures_->rgba));
    } else {
        go_on = hand_over(resampled_->add(picture));
        if (go_on && last) {
            // Set before the flush, so that a later finish() does not flush again.
            finished_ = true;
            go_on = hand_over(resampled_->finish());
        }
    }
    if (!go_on || last) throw pc::RunEnded{};
    deliver_scripted_keys(static_cast<int>(demo_frames_shown_), keyboard);
}

void ExportMonitor::finish() {
    if (!resampled_ || finished_ || cancelled_) return;
    finished_ = true;
    hand_over(resampled_->finish());
}

}  // namespace web
