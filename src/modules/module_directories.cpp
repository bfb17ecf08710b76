// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

#include "modules/module_directories.hpp"

#include <system_error>

namespace modules {

namespace {

namespace fs = std::filesystem;

// From the build (cmake/install.cmake): LIBDIR/zep relative to BINDIR and to
// the games directory, as GNUInstallDirs lays out the install tree.
constexpr std::string_view MODULES_FROM_BINDIR = ZEP_MODULES_FROM_BINDIR;
constexpr std::string_view MODULES_FROM_GAMEDIR = ZEP_MODULES_FROM_GAMEDIR;

// The running program's directory, its symbolic links resolved (a link to
// the program elsewhere still finds the modules installed with it).
fs::path program_directory() {
    std::error_code error;
    const fs::path program = fs::read_symlink("/proc/self/exe", error);
    if (error) return {};
    return program.parent_path();
}

}  // namespace

std::vector<fs::path> module_directories() {
    const fs::path program = program_directory();
    if (program.empty()) return {};
    std::vector<fs::path> directories{(program / MODULES_FROM_BINDIR).lexically_normal()};
    if (MODULES_FROM_GAMEDIR != MODULES_FROM_BINDIR) {
        directories.push_back((program / MODULES_FROM_GAMEDIR).lexically_normal());
    }
    directories.push_back(program);
    return directories;
}

fs::path find_module(std::string_view file_name) {
    for (const fs::path& directory : module_directories()) {
        std::error_code error;
        fs::path candidate = directory / file_name;
        if (fs::is_regular_file(candidate, error)) return candidate;
    }
    return {};
}

}  // namespace modules
