// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// Runs a program as a user would, with its arguments passed as they are (no
// shell between, so they may hold any byte), in a given directory, with
// standard input from /dev/null, and collects its exit status and output.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace testing_support {

struct ProgramRun {
    int status = -1;  // the exit status, or -1 if it did not exit normally
    std::string out;
    std::string err;
};

ProgramRun run_program(const std::filesystem::path& program,
                       const std::vector<std::string>& arguments,
                       const std::filesystem::path& directory);

// Whether `program` is on the PATH.
bool installed(const std::string& program);

// A command run through the shell (pipes, redirections, jobs in the
// background), for tests of what a user does at a prompt: its exit status
// and standard output.
struct Shell {
    int status = -1;
    std::string out;
};
Shell shell(const std::string& command);

// A path quoted for that shell.
std::string quoted(const std::filesystem::path& path);

}  // namespace testing_support
