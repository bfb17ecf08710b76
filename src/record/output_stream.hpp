// Where a recorder's bytes go: a named file written atomically, or
// standard output.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <span>
#include <string_view>

#include "files/atomic_file.hpp"

namespace record {

class OutputStream {
  public:
    explicit OutputStream(const std::filesystem::path& path) : file_(std::in_place, path) {}
    OutputStream() = default;  // standard output

    std::FILE* stream() const { return file_ ? file_->stream() : stdout; }
    void write(std::span<const uint8_t> bytes);
    void write(std::string_view text) {
        write(std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
    }
    void finish();

  private:
    std::optional<files::AtomicFile> file_;
};

}  // namespace record
