// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

#include "run/scripted_keys_monitor.hpp"

namespace run {

void ScriptedKeysMonitor::show_frame(const pc::Picture& picture, pc::Keyboard& keyboard) {
    shown_on_.show_frame(picture, keyboard);
    if (machine_ != nullptr) keys_.deliver(static_cast<int>(machine_->frames_shown()), keyboard);
}

}  // namespace run
