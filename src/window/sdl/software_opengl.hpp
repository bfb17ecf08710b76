// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// Whether OpenGL would only be drawn by the CPU here, found without loading
// any OpenGL library. SDL's accelerated renderers all draw through OpenGL;
// where no graphics card can do it, Mesa draws it on the CPU (llvmpipe)
// after loading its driver and LLVM, some 75 MB that stay loaded once the
// renderer is dropped, and costs more than the window's own framebuffer
// path. So the window asks first, cheaply: OpenGL is drawn by a graphics
// card only through a device node the process can open (a DRM render node,
// or NVIDIA's control device), and on X11 only where the X server lets a
// client render directly (DRI3, DRI2 or NVIDIA's GLX). A virtual X server
// such as Xvfb has none of these, nor has a container without /dev/dri.
#pragma once

#include <filesystem>

struct SDL_Window;

namespace window {

// True when OpenGL for `window` can only be drawn on the CPU: the process
// can open no graphics device under /dev, or the window is on an X server
// that offers direct rendering by none of the three ways.
bool opengl_only_in_software(SDL_Window* window);

// True when `devices` (a /dev) holds a graphics device this process may
// read and write: dri/renderD* or nvidiactl.
bool graphics_device_accessible(const std::filesystem::path& devices);

}  // namespace window
