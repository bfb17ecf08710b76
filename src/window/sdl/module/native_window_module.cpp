// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// The window module's entry point (window/native_window.hpp).
#include <memory>

#include "window/native_window.hpp"
#include "window/sdl/sdl_window.hpp"

void zep_open_native_window_v1(std::unique_ptr<window::NativeWindow>& window) {
    window = std::make_unique<window::SdlWindow>();
}
