// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// Where a recorder's bytes go: a regular file, written atomically (it shows
// up under its name only when complete); a file that is not a regular one
// (a named pipe, a character device such as /dev/null), written directly,
// since a temporary renamed over it would never reach its reader; or
// standard output.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "files/atomic_file.hpp"

namespace record {

class OutputStream {
  public:
    // Throws errors::OutputError naming the file when it cannot be opened.
    explicit OutputStream(const std::filesystem::path& path);
    OutputStream();  // standard output
    ~OutputStream();
    OutputStream(const OutputStream&) = delete;
    OutputStream& operator=(const OutputStream&) = delete;

    std::FILE* stream() const;
    // Written under a temporary name (a regular file), so it can be sought in.
    bool atomic() const { return file_.has_value(); }
    // What messages call it: the file's name, or "standard output".
    std::string name() const;
    void write(std::span<const uint8_t> bytes);
    void write(std::string_view text) {
        write(std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
    }
    // Throws errors::OutputError when an earlier write went wrong.
    void check() const;
    void finish();

  private:
    [[noreturn]] void fail(int error) const;

    std::optional<files::AtomicFile> file_;
    std::filesystem::path direct_path_;
    std::FILE* direct_ = nullptr;  // a file that is not a regular one, or standard output
    bool owns_direct_ = false;
};

}  // namespace record
