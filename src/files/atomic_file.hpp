// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// A file that shows up under its final name only once it is complete: it is
// written as an unnamed file in the target's directory (O_TMPFILE, so that
// not even a killed run leaves anything), given a temporary name when it is
// finished and renamed over the target at the end. Where the file system has
// no unnamed files it is written under the temporary name from the start.
// The temporary name is the target's with a dot in front and seven
// characters behind, the target's name cut short where that would be too
// long. A full disk or a stopped run never leaves a half-written file
// behind; destroyed before it is committed, it leaves nothing.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <span>
#include <string>

namespace files {

// Whether commit() waits until the data is on the disk: a data file or a
// video should survive a power cut; one picture of a long sequence need not.
enum class Durability { Synced, Unsynced };

class AtomicFile {
  public:
    // Throws OutputError naming the file when the temporary cannot be made.
    explicit AtomicFile(std::filesystem::path path);
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    std::FILE* stream() const { return stream_; }
    const std::filesystem::path& path() const { return path_; }
    void write(std::span<const uint8_t> bytes);
    // Throws OutputError when an earlier write went wrong.
    void check() const;
    // Completes the temporary (flushed, closed, synced if asked) without
    // giving it its name yet.
    void finish_writing(Durability durability = Durability::Synced);
    // Gives the finished temporary its final name, replacing what was there.
    void publish();
    void commit(Durability durability = Durability::Synced) {
        finish_writing(durability);
        publish();
    }

  private:
    [[noreturn]] void fail(int error) const;

    std::filesystem::path path_;
    std::string temp_path_;  // empty while the file has no name
    std::FILE* stream_ = nullptr;
    bool written_ = false;  // finished, waiting to be published
};

}  // namespace files
