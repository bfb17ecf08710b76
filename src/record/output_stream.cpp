#include "record/output_stream.hpp"

#include <cerrno>

#include "files/errors.hpp"

namespace record {

namespace {

[[noreturn]] void fail_stdout() {
    throw files::OutputError("cannot write to standard output: " + files::errno_text(errno));
}

}  // namespace

void OutputStream::write(std::span<const uint8_t> bytes) {
    if (file_) {
        file_->write(bytes);
        return;
    }
    if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size()) {
        fail_stdout();
    }
}

void OutputStream::finish() {
    if (file_) {
        file_->commit();
    } else if (std::fflush(stdout) != 0) {
        fail_stdout();
    }
}

}  // namespace record
