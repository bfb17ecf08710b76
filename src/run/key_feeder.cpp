// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

#include "run/key_feeder.hpp"

#include <algorithm>
#include <utility>

namespace run {

KeyFeeder::KeyFeeder(std::vector<ScriptedKey> keys) : keys_(std::move(keys)) {
    // deliver stops at the first key not yet due, so an unsorted script would hold back earlier
    // ones.
    std::stable_sort(keys_.begin(), keys_.end(),
                     [](const ScriptedKey& a, const ScriptedKey& b) { return a.frame < b.frame; });
}

void KeyFeeder::deliver(int frame, pc::Keyboard& keyboard) {
    // next_ only moves forward, so no key is pushed twice.
    while (next_ < keys_.size() && keys_[next_].frame <= frame) {
        keyboard.push(keys_[next_].key_word);
        ++next_;
    }
}

}  // namespace run
