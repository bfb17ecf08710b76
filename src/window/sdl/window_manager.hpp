// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// Whether something on the desktop puts windows into fullscreen when asked.
// On X11 that is a window manager that supports EWMH's fullscreen state:
// SDL asks it, and on a bare X server (no window manager, as on a virtual
// server or a kiosk) nothing answers, the window keeps its size while SDL
// takes it as the screen's. Wayland compositors and other platforms always
// answer.
#pragma once

struct SDL_Window;

namespace window {

bool window_manager_does_fullscreen(SDL_Window* window);

}  // namespace window
