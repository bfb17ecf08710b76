// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// Finding out, before any OpenGL library is loaded, whether OpenGL would be
// drawn by the CPU.
#include "window/sdl/software_opengl.hpp"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <unistd.h>

#include <string_view>
#include <system_error>

namespace window {

namespace {

constexpr std::string_view RENDER_NODE_PREFIX = "renderD";

bool readable_and_writable(const std::filesystem::path& path) {
    return ::access(path.c_str(), R_OK | W_OK) == 0;
}

// The X server's extensions through which a client draws OpenGL on the
// graphics card itself.
bool x_server_renders_directly(Display* display) {
    for (const char* extension : {"DRI3", "DRI2", "NV-GLX"}) {
        int opcode = 0;
        int first_event = 0;
        int first_error = 0;
        if (XQueryExtension(display, extension, &opcode, &first_event, &first_error) == True) {
            return true;
        }
    }
    return false;
}

}  // namespace

bool graphics_device_accessible(const std::filesystem::path& devices) {
    if (readable_and_writable(devices / "nvidiactl")) return true;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(devices / "dri", error)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with(RENDER_NODE_PREFIX) && readable_and_writable(entry.path())) {
            return true;
        }
    }
    return false;
}

bool opengl_only_in_software(SDL_Window* window) {
    if (!graphics_device_accessible("/dev")) return true;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) == SDL_TRUE && info.subsystem == SDL_SYSWM_X11) {
        return !x_server_renders_directly(info.info.x11.display);
    }
    return false;
}

}  // namespace window
