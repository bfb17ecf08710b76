// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

#include "support/program_run.hpp"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include "support/fixtures.hpp"

namespace testing_support {

namespace {

// The exit status a child reports when it could not start the program.
constexpr int EXEC_FAILED = 127;

// Runs programs for the tests and collects what they print. run_program forks and executes
// directly, sending output to two files in a temporary directory that it reads once the child has
// ended, so a child with much output never blocks on a full pipe. shell instead goes through popen
// and gathers standard output alone. Both report -1 for a program that did not exit normally.
std::string text_of(const std::filesystem::path& path) {
    const files::Bytes bytes = read_file(path);
    return {bytes.begin(), bytes.end()};
}

}  // namespace

ProgramRun run_program(const std::filesystem::path& program,
                       const std::vector<std::string>& arguments,
                       const std::filesystem::path& directory) {
    const TempDir output;
    const std::string out_path = (output / "out").string();
    const std::string err_path = (output / "err").string();
    // argv points into these strings, so words must stay unchanged until execv; the closing null
    // marks the end of the list.
    std::vector<std::string> words{program.string()};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);

    const pid_t child = ::fork();
    if (child < 0) throw std::runtime_error("cannot fork");
    if (child == 0) {
        // The directory changes only after the output files are open, but before execv, so a
        // relative program path with a slash is looked up from `directory`.
        const int in = ::open("/dev/null", O_RDONLY);
        const int out = ::open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int err = ::open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (in < 0 || out < 0 || err < 0 || ::dup2(in, STDIN_FILENO) < 0 ||
            ::dup2(out, STDOUT_FILENO) < 0 || ::dup2(err, STDERR_FILENO) < 0 ||
            ::chdir(directory.c_str()) != 0) {
            ::_exit(EXEC_FAILED);
        }
        ::execv(argv[0], argv.data());
        ::_exit(EXEC_FAILED);
    }
    int status = 0;
    // A signal can interrupt the wait; only other errors give up.
    while (::waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) throw std::runtime_error("cannot wait for the program");
    }
    ProgramRun run;
    // A child killed by a signal gives -1; one that could not be started gives 127, as would a
    // program that itself exits with 127.
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.out = text_of(out_path);
    run.err = text_of(err_path);
    return run;
}

bool installed(const std::string& program) {
    return std::system(("command -v " + program + " > /dev/null 2>&1").c_str()) == 0;
}

Shell shell(const std::string& command) {
    Shell result;
    std::FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) return result;
    char buffer[4096];
    size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) result.out.append(buffer, n);
    const int status = ::pclose(pipe);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

// Single quotes keep spaces and dollar signs literal; the path itself must hold no single quote.
std::string quoted(const std::filesystem::path& path) {
    return "'" + path.string() + "'";
}

}  // namespace testing_support
