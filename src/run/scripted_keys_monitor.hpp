// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// A monitor that adds a key script to another's frames: the keys enter the
// buffer as in a recording (those of frame 0 before the demo starts, the
// rest after the frame before theirs is shown, by the frames the machine
// has shown), whatever the monitor below does with the viewer's own keys.
// The player runs a share link's speed keys through it, so that the window
// and the terminal show a link as the page and a recording do.
#pragma once

#include <vector>

#include "pc/machine.hpp"
#include "pc/monitor.hpp"
#include "run/key_feeder.hpp"

namespace run {

class ScriptedKeysMonitor final : public pc::Monitor {
  public:
    ScriptedKeysMonitor(pc::Monitor& shown_on, std::vector<ScriptedKey> keys)
        : shown_on_(shown_on), keys_(std::move(keys)) {}

    // The keys of frame 0, before the demo starts.
    void deliver_first_keys(pc::Keyboard& keyboard) { keys_.deliver(0, keyboard); }

    void show_frame(const pc::Picture& picture, pc::Keyboard& keyboard) override;
    void console_output(std::string_view text) override { shown_on_.console_output(text); }
    bool wait_for_key(pc::Keyboard& keyboard) override { return shown_on_.wait_for_key(keyboard); }
    void video_mode_restored() override { shown_on_.video_mode_restored(); }
    void attached_to(pc::Machine* machine) override {
        machine_ = machine;
        shown_on_.attached_to(machine);
    }

  private:
    pc::Monitor& shown_on_;
    KeyFeeder keys_;
    pc::Machine* machine_ = nullptr;
};

}  // namespace run
