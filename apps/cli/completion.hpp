// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// Shell completion scripts for bash, zsh and fish, written from a CLI11
// command tree: the commands at each level, each command's options, and
// what each option's value is (a directory, a file, one of a few words, or
// free text), read from the value's type name.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <CLI/CLI.hpp>

namespace cli {

enum class Shell { Bash, Zsh, Fish };

inline constexpr std::string_view SHELL_NAMES = "bash, zsh or fish";

// The shell of that name; none for another.
std::optional<Shell> shell_named(std::string_view name);

std::string completion_script(const CLI::App& app, Shell shell);

}  // namespace cli
