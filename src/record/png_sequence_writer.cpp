// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

#include "record/png_sequence_writer.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <deque>
#include <future>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "errors/errors.hpp"
#include "files/atomic_file.hpp"
#include "files/file_descriptor.hpp"
#include "files/quoted_text.hpp"
#include "png/picture_png.hpp"
#include "record/encoder_pool.hpp"

namespace record {

namespace {

constexpr long DEFAULT_NAME_MAX = 255;
constexpr std::string_view HIDDEN_SUFFIX = ".XXXXXX";
// An old picture is kept as "old" and its number: a name that fits beside
// any picture's.
constexpr std::string_view BACKUP_PREFIX = "old";
// Read and write for all, less the umask, as a new file is made.
constexpr mode_t NEW_FILE_MODE = 0666;

[[noreturn]] void fail(const std::filesystem::path& path, int error) {
    throw errors::OutputError("cannot write " + files::quoted_text(path.string()) + ": " +
                              errors::errno_text(error));
}

// The hidden directory beside the pictures, removed with what it holds
// unless the pictures were moved out of it.
class HiddenDirectory {
  public:
    HiddenDirectory(const std::filesystem::path& directory, const NumberPattern& pattern) {
        const std::filesystem::path parent = directory.empty() ? "." : directory;
        long name_max = ::pathconf(parent.c_str(), _PC_NAME_MAX);
        if (name_max <= 0) name_max = DEFAULT_NAME_MAX;
        std::string name = pattern.before + pattern.after;
        const size_t room = static_cast<size_t>(name_max) - 1 - HIDDEN_SUFFIX.size();
        if (name.size() > room) name.resize(room);
        std::string template_path = (parent / ("." + name)).string() + std::string(HIDDEN_SUFFIX);
        if (::mkdtemp(template_path.data()) == nullptr) {
            fail(directory / pattern.format(0), errno);
        }
        path_ = template_path;
    }
    ~HiddenDirectory() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    HiddenDirectory(const HiddenDirectory&) = delete;
    HiddenDirectory& operator=(const HiddenDirectory&) = delete;
    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

class PngSequenceWriter final : public FrameWriter {
  public:
    PngSequenceWriter(std::filesystem::path directory, NumberPattern pattern, picture::Scale scale,
                      SequencePlace place)
        : directory_(std::move(directory)),
          pattern_(std::move(pattern)),
          scale_(scale),
          // In place, one picture at a time.
          pool_(place == SequencePlace::Hidden ? encoder_threads() : 1) {
        if (place == SequencePlace::Hidden) hidden_.emplace(directory_, pattern_);
    }

    // Each picture is encoded and written on the pool's threads
    // (record/encoder_pool); in the hidden directory, whose pictures take
    // their names only at the end, several at once. The oldest is waited
    // for once enough are in hand to keep every thread at work.
    void add_frame(const pc::Picture& picture) override {
        const std::string name = pattern_.format(next_++);
        auto frame = std::make_shared<const pc::Picture>(picture);
        if (hidden_) {
            writing_.push_back(pool_.run([made = hidden_->path() / name, target = directory_ / name,
                                          frame = std::move(frame), scale = scale_] {
                write_hidden(made, target, encode(*frame, scale));
            }));
        } else {
            writing_.push_back(
                pool_.run([target = directory_ / name, frame = std::move(frame), scale = scale_] {
                    files::AtomicFile file(target);
                    file.write(encode(*frame, scale));
                    file.commit(files::Durability::Unsynced);
                }));
        }
        // In place, each picture takes its name before the next comes.
        if (writing_.size() >= (hidden_ ? pool_.jobs_in_hand() : 1)) wait_for_oldest();
    }

    void finish() override {
        while (!writing_.empty()) wait_for_oldest();
        if (!hidden_) return;
        std::vector<Moved> moved;
        moved.reserve(static_cast<size_t>(next_));
        for (int number = 0; number < next_; ++number) {
            const std::string name = pattern_.format(number);
            const std::filesystem::path target = directory_ / name;
            try {
                moved.push_back(move_into_place(number, name, target));
            } catch (const errors::OutputError&) {
                put_back(moved);
                throw;
            }
        }
        // The hidden directory goes, with the old pictures kept in it.
        hidden_.reset();
    }

  private:
    static files::Bytes encode(const pc::Picture& picture, picture::Scale scale) {
        return png::encode_png(png::picture_image(picture, scale));
    }

    // Each picture appears whole under its name, in place through a
    // temporary of its own; waiting for the disk after every one would cost
    // more than encoding it. In the hidden directory no picture is seen
    // before all are written, and a part-written one goes with the
    // directory, so each is written straight under its name there (a
    // failure names the picture it was for).
    static void write_hidden(const std::filesystem::path& made, const std::filesystem::path& target,
                             std::span<const uint8_t> bytes) {
        files::FileDescriptor file(
            ::open(made.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, NEW_FILE_MODE));
        if (!file.valid()) fail(target, errno);
        while (!bytes.empty()) {
            const ssize_t wrote = ::write(file.get(), bytes.data(), bytes.size());
            if (wrote < 0 && errno == EINTR) continue;
            if (wrote < 0) fail(target, errno);
            bytes = bytes.subspan(static_cast<size_t>(wrote));
        }
        if (::close(file.release()) != 0) fail(target, errno);
    }

    // Waits for the oldest picture, and throws what stopped it.
    void wait_for_oldest() {
        std::future<void> oldest = std::move(writing_.front());
        writing_.pop_front();
        oldest.get();
    }

    struct Moved {
        std::filesystem::path target;
        std::optional<std::filesystem::path> old;  // the old picture, kept in the hidden directory
    };

    Moved move_into_place(int number, const std::string& name,
                          const std::filesystem::path& target) const {
        const std::filesystem::path made = hidden_->path() / name;
        Moved moved{target, std::nullopt};
        const std::filesystem::path backup =
            hidden_->path() / (std::string(BACKUP_PREFIX) + std::to_string(number));
        if (::link(target.c_str(), backup.c_str()) == 0) {
            moved.old = backup;
        } else if (errno != ENOENT) {
            fail(target, errno);
        }
        if (::rename(made.c_str(), target.c_str()) != 0) {
            const int error = errno;
            if (moved.old) ::unlink(moved.old->c_str());
            fail(target, error);
        }
        return moved;
    }

    // The pictures that took their names go back to what was there.
    static void put_back(const std::vector<Moved>& moved) {
        for (auto it = moved.rbegin(); it != moved.rend(); ++it) {
            if (it->old) {
                ::rename(it->old->c_str(), it->target.c_str());
            } else {
                ::unlink(it->target.c_str());
            }
        }
    }

    std::filesystem::path directory_;
    NumberPattern pattern_;
    picture::Scale scale_;
    std::optional<HiddenDirectory> hidden_;
    int next_ = 0;
    std::deque<std::future<void>> writing_;  // in the order of their numbers
    EncoderPool pool_;                       // last, so that its threads stop first
};

}  // namespace

std::unique_ptr<FrameWriter> open_png_sequence_writer(std::filesystem::path directory,
                                                      NumberPattern pattern, picture::Scale scale,
                                                      SequencePlace place) {
    return std::make_unique<PngSequenceWriter>(std::move(directory), std::move(pattern), scale,
                                               place);
}

}  // namespace record
