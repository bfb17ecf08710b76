// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// Asking the X server whether a window manager that supports fullscreen runs.
#include "window/sdl/window_manager.hpp"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <optional>
#include <span>

namespace window {

namespace {

// An X property's items, freed with the object.
class Property {
  public:
    Property(Display* display, ::Window window, const char* name, Atom type) {
        const Atom atom = XInternAtom(display, name, True);
        if (atom == None) return;
        Atom actual_type = None;
        int format = 0;
        unsigned long count = 0;
        unsigned long after = 0;
        unsigned char* data = nullptr;
        constexpr long MAX_ITEMS = 4096;
        if (XGetWindowProperty(display, window, atom, 0, MAX_ITEMS, False, type, &actual_type,
                               &format, &count, &after, &data) != Success) {
            return;
        }
        data_ = data;
        if (actual_type == type && format == 32) count_ = count;
    }
    ~Property() {
        if (data_ != nullptr) XFree(data_);
    }
    Property(const Property&) = delete;
    Property& operator=(const Property&) = delete;

    // Format 32 items come as longs, whatever their size on the wire.
    std::span<const unsigned long> items() const {
        return {reinterpret_cast<const unsigned long*>(data_), count_};
    }

  private:
    unsigned char* data_ = nullptr;
    size_t count_ = 0;
};

// The window of the EWMH window manager, which names itself on the root
// window and on its own window (a stale root property from one that ended
// names a window that no longer says so).
std::optional<::Window> ewmh_window_manager(Display* display, ::Window root) {
    const Property on_root(display, root, "_NET_SUPPORTING_WM_CHECK", XA_WINDOW);
    if (on_root.items().empty()) return std::nullopt;
    const ::Window manager = on_root.items()[0];
    // A window that went away raises an X error: keep it from ending us.
    const auto previous = XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    const Property on_itself(display, manager, "_NET_SUPPORTING_WM_CHECK", XA_WINDOW);
    XSync(display, False);
    XSetErrorHandler(previous);
    if (on_itself.items().empty() || on_itself.items()[0] != manager) return std::nullopt;
    return manager;
}

}  // namespace

bool window_manager_does_fullscreen(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) {
        return true;
    }
    Display* display = info.info.x11.display;
    const ::Window root = DefaultRootWindow(display);
    if (!ewmh_window_manager(display, root)) return false;
    const Atom fullscreen = XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", True);
    const Property supported(display, root, "_NET_SUPPORTED", XA_ATOM);
    for (const unsigned long atom : supported.items()) {
        if (fullscreen != None && atom == fullscreen) return true;
    }
    return false;
}

}  // namespace window
