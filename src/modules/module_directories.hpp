// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// Where zep's own modules are: shared objects that a command loads only when
// it needs what they link (FFmpeg for video files, SDL2 for the window), so
// that every other command starts without loading those libraries.
//
// A module is found relative to the running program, never through the
// library path, so that a program always loads the modules built or
// installed with it:
//  - installed (cmake --install into any prefix, or the Debian package), the
//    modules are in LIBDIR/zep, reached from the program's own directory (BINDIR
//    for zeptool, BINDIR or the games directory for zep) by the relative path
//    the build works out from GNUInstallDirs;
//  - in the build tree, the modules are built next to the programs and the
//    tests.
#pragma once

#include <filesystem>
#include <string_view>
#include <vector>

namespace modules {

// The directories searched for a module, in that order: LIBDIR/zep as reached
// from the program's directory when installed in BINDIR, then as reached
// from the games directory (where it differs), then the program's directory
// itself. Empty when the running program's path cannot be read.
std::vector<std::filesystem::path> module_directories();

// The first of module_directories() that holds `file_name`; empty if none.
std::filesystem::path find_module(std::string_view file_name);

}  // namespace modules
