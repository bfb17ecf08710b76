// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// The bounds of zep's file input and output: inputs read no further than
// they can be used, temporaries that fit beside any valid name, and the room
// an output takes on a disk.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "errors/errors.hpp"
#include "files/atomic_file.hpp"
#include "files/free_space.hpp"
#include "files/read_file.hpp"
#include "support/fixtures.hpp"

namespace {

using testing_support::Bytes;
using testing_support::names_in;
using testing_support::TempDir;

// The text completes the refusal message, "... the 10 bytes a test input can have", so the
// messages expected below depend on both values.
constexpr files::InputBound TEN_BYTES{10, "a test input"};

// Gives the message of the InputError, or an empty string if the read succeeds, which then fails
// the caller's comparison. An exception of another type passes through and fails the test.
std::string refusal(const std::filesystem::path& path, files::InputBound bound) {
    try {
        files::read_file(path, bound);
    } catch (const errors::InputError& error) {
        return error.what();
    }
    return "";
}

TEST(ReadFile, AFileUpToItsBoundIsReadWhole) {
    TempDir dir;
    testing_support::write_file(dir / "ten", Bytes(10, 'x'));
    EXPECT_EQ(files::read_file(dir / "ten", TEN_BYTES), Bytes(10, 'x'));
}

TEST(ReadFile, AFileOverItsBoundIsRefusedByNameAndBound) {
    TempDir dir;
    // One byte over is the smallest excess, so together with the ten-byte case this pins the bound
    // as inclusive.
    testing_support::write_file(dir / "eleven", Bytes(11, 'x'));
    EXPECT_EQ(refusal(dir / "eleven", TEN_BYTES),
              (dir / "eleven").string() + ": is longer than the 10 bytes a test input can have");
}

TEST(ReadFile, ADeviceWithoutEndIsRefusedAfterItsBound) {
    // Reading this device never reaches an end, so the refusal has to come from counting bytes as
    // they arrive, not from first reading everything.
    EXPECT_EQ(refusal("/dev/zero", TEN_BYTES),
              "/dev/zero: is longer than the 10 bytes a test input can have");
}

TEST(ReadFile, APipeOverItsBoundIsRefused) {
    // Given a FIFO whose writer sends more than the bound
    TempDir dir;
    const auto fifo = dir / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::FILE* writer = nullptr;
    // Opening a FIFO for writing blocks until a reader opens it, so the writer needs its own
    // thread while this one reads.
    std::thread feeder([&] {
        writer = std::fopen(fifo.c_str(), "wb");
        if (writer != nullptr) {
            std::fwrite("0123456789ABCDEF", 1, 16, writer);
            std::fclose(writer);
        }
    });
    EXPECT_NE(refusal(fifo, TEN_BYTES).find("longer than the 10 bytes"), std::string::npos);
    // The thread uses local variables by reference and must be joined before they go. The check
    // above is an EXPECT, which carries on after a failure, so the join is still reached.
    feeder.join();
}

TEST(ReadFileStart, ReadsNoFurtherThanAskedAndAShorterFileWhole) {
    TempDir dir;
    testing_support::write_file(dir / "ten",
                                Bytes{'0', '1', '2', '3', '4', '5', '6', '7', '8', '9'});
    struct Case {
        std::filesystem::path path;
        size_t asked;
        Bytes got;
    };
    // The ten-byte file is asked for less than, exactly and one more than it holds; asking for 11
    // gives the 10 bytes without an error.
    const Case cases[] = {
        {dir / "ten", 4, Bytes{'0', '1', '2', '3'}},
        {dir / "ten", 10, testing_support::read_file(dir / "ten")},
        {dir / "ten", 11, testing_support::read_file(dir / "ten")},
        {"/dev/zero", 100000, Bytes(100000, 0)},  // more than one read of an endless device
    };
    for (const Case& c : cases) {
        EXPECT_EQ(files::read_file_start(c.path, c.asked), c.got) << c.path << " " << c.asked;
    }
}

TEST(AtomicFile, ANameOfTheLongestLengthHasATemporaryToo) {
    // A name of 254 bytes (any name up to the system's 255 is valid)
    TempDir dir;
    // With 254 bytes only one is left below 255, so a temporary named by adding a longer suffix to
    // this name could not be created.
    const auto path = dir / std::string(254, 'n');
    files::AtomicFile file(path);
    file.write(Bytes{'l', 'o', 'n', 'g'});
    file.commit();
    EXPECT_EQ(testing_support::read_file(path), (Bytes{'l', 'o', 'n', 'g'}));
    EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{std::string(254, 'n')});
}

TEST(AtomicFile, NothingOfItIsSeenUntilItIsFinishedAndNothingStaysIfLetGo) {
    TempDir dir;
    {
        files::AtomicFile file(dir / "out.bin");
        file.write(Bytes(1000, 'x'));
        EXPECT_TRUE(names_in(dir.path()).empty());
    }
    EXPECT_TRUE(names_in(dir.path()).empty());
    {
        files::AtomicFile file(dir / "out.bin");
        file.write(Bytes(1000, 'x'));
        // Finishing the writing does not publish the file: without commit(), leaving the scope
        // still discards it.
        file.finish_writing();
    }
    EXPECT_TRUE(names_in(dir.path()).empty());
}

TEST(FreeSpace, FilesTakeWholeBlocks) {
    // Each pair is a size and a count. Sizes round up to whole blocks: three 1-byte files take
    // 12288 bytes, one of 4096 takes 4096, and two of 4097 take 8192 each, 32768 in all.
    const files::FilesOfSize sizes[] = {{1, 3}, {4096, 1}, {4097, 2}};
    EXPECT_EQ(files::bytes_on_disk(sizes, 4096), 3u * 4096 + 4096 + 2u * 8192);
}

TEST(FreeSpace, SizesAreToldAtAGlance) {
    // Units step by 1000. 999960000 is 999.96 MB, which would round to 1000.0 MB, so it moves up
    // to 1.0 GB.
    const std::pair<uintmax_t, const char*> cases[] = {
        {1, "1 byte"},           {999, "999 bytes"},    {1000, "1.0 kB"},
        {128000000, "128.0 MB"}, {999960000, "1.0 GB"}, {1073741824000, "1.1 TB"},
    };
    for (const auto& [bytes, text] : cases) EXPECT_EQ(files::size_text(bytes), text) << bytes;
}

TEST(FreeSpace, AnOutputThatCannotFitIsRefusedByName) {
    TempDir dir;
    // 2^60 bytes are about 1.153 * 10^18, hence the 1.2 EB in the message.
    const files::FilesOfSize huge[] = {{uintmax_t{1} << 60, 1}};
    try {
        files::require_free_space(dir / "huge.raw", huge);
        FAIL() << "no refusal";
    } catch (const errors::Failure& failure) {
        EXPECT_EQ(failure.status, errors::STATUS_FAILED);
        EXPECT_NE(
            std::string(failure.what()).find((dir / "huge.raw").string() + ": it needs 1.2 EB"),
            std::string::npos)
            << failure.what();
    }
    const files::FilesOfSize small[] = {{100, 1}};
    // The directory "missing" was never created, yet the check must accept a path inside it.
    EXPECT_NO_THROW(files::require_free_space(dir / "missing" / "small.raw", small));
}

}  // namespace
