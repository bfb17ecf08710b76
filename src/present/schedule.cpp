// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// The per-refresh rules of the pacing modes.
#include "present/schedule.hpp"

#include <algorithm>

namespace present {

namespace {

// The mix for a refresh on display during [from, to) (from < to). The mean
// frame number over that time, relative to the frame on display at `from`,
// is the sum of each later frame's offset times the time it covers, over the
// refresh's length; the mix is the two frames around that mean.
Shown blend_over(const FrameClock& clock, int64_t from, int64_t to) {
    const uint64_t first = clock.newest_due(from);
    int64_t weighted = 0;
    for (uint64_t frame = first + 1; clock.due_ns(frame) < to; ++frame) {
        const int64_t covered = std::min(to, clock.due_ns(frame + 1)) - clock.due_ns(frame);
        weighted += static_cast<int64_t>(frame - first) * covered;
    }
    const int64_t length = to - from;
    const auto older = first + static_cast<uint64_t>(weighted / length);
    const int64_t share = (weighted % length * FULL_WEIGHT + length / 2) / length;
    if (share == 0) return {older, FULL_WEIGHT};
    if (share == FULL_WEIGHT) return {older + 1, FULL_WEIGHT};
    return {older + 1, static_cast<uint16_t>(share)};
}

}  // namespace

Shown shown_at(PacingMode mode, const FrameClock& clock, const RefreshSlot& slot) {
    switch (mode) {
        case PacingMode::Retime:
            return {slot.index, FULL_WEIGHT};
        case PacingMode::Blend:
            if (slot.next_ns && *slot.next_ns > slot.time_ns) {
                return blend_over(clock, slot.time_ns, *slot.next_ns);
            }
            break;
        case PacingMode::Vsync:
        case PacingMode::Free:
            break;
    }
    return {clock.newest_due(slot.time_ns), FULL_WEIGHT};
}

std::vector<Shown> schedule(PacingMode mode, const FrameClock& clock,
                            std::span<const int64_t> refresh_ns) {
    std::vector<Shown> shown;
    shown.reserve(refresh_ns.size());
    for (size_t k = 0; k < refresh_ns.size(); ++k) {
        RefreshSlot slot{k, refresh_ns[k], std::nullopt};
        if (k + 1 < refresh_ns.size()) {
            slot.next_ns = refresh_ns[k + 1];
        } else if (k > 0) {
            slot.next_ns = 2 * refresh_ns[k] - refresh_ns[k - 1];
        }
        shown.push_back(shown_at(mode, clock, slot));
    }
    return shown;
}

}  // namespace present
