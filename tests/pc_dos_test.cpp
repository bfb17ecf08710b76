// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// DOS files: lookup without regard to case in the machine's directory, byte
// reads through the buffer up to and past the end, binary data, and the
// names and handles that must be refused.
#include "pc/dos.hpp"

#include <gtest/gtest.h>

#include <filesystem>

#include "pc/machine.hpp"
#include "support/fixtures.hpp"
#include "support/test_machine.hpp"

namespace {

using testing_support::Bytes;
using testing_support::TempDir;
using testing_support::write_file;

// Gives each test a machine at power-on whose directory is a fresh temporary one. The machine is
// shared by the tests, so whatever one leaves open or set has to be undone here.
class DosFiles : public ::testing::Test {
  protected:
    // The reset comes first because it puts the machine's directory back to "."; done the other
    // way round, the tests would look in the working directory.
    void SetUp() override {
        testing_support::machine().reset();
        testing_support::machine().set_directory(dir.path());
    }
    // Runs before dir is destroyed, so handles a test left open are closed while the directory
    // still exists.
    void TearDown() override { testing_support::machine().reset(); }

    // Collects bytes until read_byte returns a negative value. The limit ends the loop should the
    // end never be reported.
    files::Bytes read_all(int handle, size_t limit) {
        files::Bytes bytes;
        // The size is tested before the read, so no byte is taken from the file beyond the limit.
        // The int16_t keeps a data byte 0xFF (255) apart from the end mark -1.
        for (int16_t b; bytes.size() < limit &&
                        (b = pc::dos::read_byte(testing_support::machine(), handle)) >= 0;) {
            bytes.push_back(static_cast<uint8_t>(b));
        }
        return bytes;
    }
    TempDir dir;
};

TEST_F(DosFiles, NameIsMatchedWithoutRegardToCase) {
    write_file(dir / "zep.qx1", {0x41});
    write_file(dir / "Mixed.Dat", {0x42});
    for (const char* name : {"ZEP.QX1", "zep.qx1", "Zep.Qx1", "MIXED.DAT", "mixed.dat"}) {
        const int handle = pc::dos::open_file(testing_support::machine(), name);
        ASSERT_NE(handle, pc::dos::NO_FILE) << name;
        // The first letter tells which file was meant: the spellings of "Mixed.Dat" must give
        // 0x42, those of "zep.qx1" 0x41.
        EXPECT_EQ(pc::dos::read_byte(testing_support::machine(), handle),
                  name[0] == 'M' || name[0] == 'm' ? 0x42 : 0x41);
        pc::dos::close_file(testing_support::machine(), handle);
    }
    // Neither a differing last character nor a mere beginning of an existing name counts as a
    // match.
    EXPECT_EQ(pc::dos::open_file(testing_support::machine(), "ZEP.QX2"), pc::dos::NO_FILE);
    EXPECT_EQ(pc::dos::open_file(testing_support::machine(), "ZEP.QX"), pc::dos::NO_FILE);
}

TEST_F(DosFiles, AnExactMatchWinsOverOneThatDiffersInCase) {
    // The names differ in case alone, so the expected bytes rely on a host file system that keeps
    // them as three files.
    write_file(dir / "zep.qx1", {0x01});
    write_file(dir / "ZEP.QX1", {0x02});
    write_file(dir / "Zep.qx1", {0x03});
    // "ZEP.qx1" equals none of the names exactly. The 2 expected for it belongs to "ZEP.QX1", the
    // first of the three in byte order, so the answer does not hang on the order in which the host
    // lists them.
    const struct {
        const char* name;
        int16_t first;
    } cases[] = {{"ZEP.QX1", 2}, {"zep.qx1", 1}, {"Zep.qx1", 3}, {"ZEP.qx1", 2}};
    for (const auto& c : cases) {
        const int handle = pc::dos::open_file(testing_support::machine(), c.name);
        EXPECT_EQ(pc::dos::read_byte(testing_support::machine(), handle), c.first) << c.name;
        pc::dos::close_file(testing_support::machine(), handle);
    }
}

TEST_F(DosFiles, BytesComeBackExactlyThenMinusOneForEver) {
    // Longer than one buffer, with the bytes a text mode would change or stop at.
    files::Bytes bytes(10000);
    // The term i / 256 keeps the pattern from repeating every 256 bytes: byte 10 is 70, but byte
    // 266 is 1863 mod 256 = 71. A buffer delivered twice or skipped therefore shows up.
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 7 + i / 256);
    bytes[0] = 0x1A;
    bytes[1] = 0x0D;
    bytes[2] = 0x0A;
    // This CR and LF pair lies across offset 4096, so its halves fall into different 4096-byte
    // blocks.
    bytes[4095] = 0x0D;
    bytes[4096] = 0x0A;
    // Read as a signed char, a final 0xFF would be -1 and pass for the end of the file; it has to
    // arrive as 255.
    bytes.back() = 0xFF;
    write_file(dir / "DATA.BIN", bytes);
    const int handle = pc::dos::open_file(testing_support::machine(), "data.bin");
    ASSERT_NE(handle, pc::dos::NO_FILE);
    // The limit is twice the file's length, so surplus bytes would make the comparison fail
    // instead of being cut off.
    EXPECT_EQ(read_all(handle, 20000), bytes);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(pc::dos::read_byte(testing_support::machine(), handle), -1);
    pc::dos::close_file(testing_support::machine(), handle);

    // An empty file opens like any other, unlike a missing one; only its first read reports the
    // end.
    write_file(dir / "EMPTY", {});
    const int empty = pc::dos::open_file(testing_support::machine(), "EMPTY");
    ASSERT_NE(empty, pc::dos::NO_FILE);
    EXPECT_EQ(pc::dos::read_byte(testing_support::machine(), empty), -1);
    pc::dos::close_file(testing_support::machine(), empty);
}

TEST_F(DosFiles, BlocksAndBytesReadOnFromWhereTheOtherLeftOff) {
    // Given a file of three buffers' length whose bytes tell their offset
    files::Bytes bytes(10007);
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 13 + i / 251);
    write_file(dir / "MIXED.BIN", bytes);
    const int handle = pc::dos::open_file(testing_support::machine(), "mixed.bin");
    ASSERT_NE(handle, pc::dos::NO_FILE);
    EXPECT_EQ(pc::dos::file_size(testing_support::machine(), handle), 10007u);
    // When single bytes and blocks (inside, across and beyond the buffer) alternate
    files::Bytes read;
    // Each round reads one byte and then a block, so the rounds end at offsets 2, 103, 4104, 4108
    // and 9909. The third block crosses 4096 and the fifth 8192. The last round takes one byte and
    // finds 97 of its 200 left.
    const size_t blocks[] = {1, 100, 4000, 3, 5800, 200};  // the last runs past the end
    for (const size_t block : blocks) {
        read.push_back(
            static_cast<uint8_t>(pc::dos::read_byte(testing_support::machine(), handle)));
        files::Bytes piece(block);
        // Cutting the piece to the count returned keeps the unfilled tail of a short read out of
        // the result.
        piece.resize(pc::dos::read_block(testing_support::machine(), handle, piece));
        read.insert(read.end(), piece.begin(), piece.end());
    }
    // Then together they give the file once, in order, and then nothing
    EXPECT_EQ(read, bytes);
    files::Bytes after(10);
    // At the end a block read reports 0 and a byte read -1, while the size stays that of the whole
    // file, whatever the position.
    EXPECT_EQ(pc::dos::read_block(testing_support::machine(), handle, after), 0u);
    EXPECT_EQ(pc::dos::read_byte(testing_support::machine(), handle), -1);
    EXPECT_EQ(pc::dos::file_size(testing_support::machine(), handle), 10007u);
    pc::dos::close_file(testing_support::machine(), handle);
    EXPECT_EQ(pc::dos::file_size(testing_support::machine(), handle), 0u);
    EXPECT_EQ(pc::dos::read_block(testing_support::machine(), handle, after), 0u);
}

TEST_F(DosFiles, UnsafeNamesAndNonFilesAreRefused) {
    write_file(dir / "INSIDE", {1});
    std::filesystem::create_directory(dir / "SUB");
    write_file(dir / "SUB" / "DEEP", {2});
    std::filesystem::create_directory(dir / "FOLDER");
    // SUB/DEEP and FOLDER do exist, so their refusal comes from the separator or from being a
    // directory, not from a failed search.
    for (const char* name : {"", ".", "..", "SUB/DEEP", "sub/deep", "../INSIDE", "SUB\\DEEP",
                             "C:INSIDE", "FOLDER", "folder"}) {
        EXPECT_EQ(pc::dos::open_file(testing_support::machine(), name), pc::dos::NO_FILE)
            << '"' << name << '"';
    }
    // The view's 8 bytes are INSIDE, a zero byte and X. If the name were passed on as a C string
    // it would end at the zero and open INSIDE.
    EXPECT_EQ(pc::dos::open_file(testing_support::machine(), std::string_view("INSIDE\0X", 8)),
              pc::dos::NO_FILE);
    const std::string absolute = (dir / "INSIDE").string();
    // The path leads to a file that exists, yet only bare names within the machine's directory are
    // accepted.
    EXPECT_EQ(pc::dos::open_file(testing_support::machine(), absolute), pc::dos::NO_FILE);
    // The counter-check: the plain name opens, so the refusals above were not due to a wrong
    // directory.
    EXPECT_NE(pc::dos::open_file(testing_support::machine(), "INSIDE"), pc::dos::NO_FILE);
}

TEST_F(DosFiles, HandlesAreIndependentLimitedAndReleased) {
    write_file(dir / "A", {0x0A, 0x1A});
    write_file(dir / "B", {0x0B});
    const int a = pc::dos::open_file(testing_support::machine(), "A");
    const int b = pc::dos::open_file(testing_support::machine(), "B");
    ASSERT_NE(a, pc::dos::NO_FILE);
    ASSERT_NE(b, a);
    // The reads alternate to show that each handle keeps its own position: A goes on with its
    // second byte after B was read.
    EXPECT_EQ(pc::dos::read_byte(testing_support::machine(), a), 0x0A);
    EXPECT_EQ(pc::dos::read_byte(testing_support::machine(), b), 0x0B);
    EXPECT_EQ(pc::dos::read_byte(testing_support::machine(), a), 0x1A);
    pc::dos::close_file(testing_support::machine(), b);
    EXPECT_EQ(pc::dos::read_byte(testing_support::machine(), b),
              -1);                                       // a closed handle reads nothing
    pc::dos::close_file(testing_support::machine(), b);  // closing twice is harmless
    // A is still open here. DOS itself gives handles 0 to 4 to the standard devices, so 0 and 4
    // must not reach a file.
    for (const int bad : {pc::dos::NO_FILE, 0, 4, 1000})
        EXPECT_EQ(pc::dos::read_byte(testing_support::machine(), bad), -1);

    // The table fills up; a released handle can be opened again.
    std::vector<int> open;
    // The loop ends only because the table is limited; A keeps its place in it meanwhile.
    for (int h; (h = pc::dos::open_file(testing_support::machine(), "B")) != pc::dos::NO_FILE;)
        open.push_back(h);
    EXPECT_GE(open.size(), 4u);
    pc::dos::close_file(testing_support::machine(), open.back());
    // One released place is enough for a new open, which starts at the file's first byte although
    // other handles to B have not been closed.
    const int again = pc::dos::open_file(testing_support::machine(), "B");
    EXPECT_EQ(pc::dos::read_byte(testing_support::machine(), again), 0x0B);

    // A reset closes everything.
    testing_support::machine().reset();
    EXPECT_EQ(pc::dos::read_byte(testing_support::machine(), a), -1);
    EXPECT_EQ(pc::dos::read_byte(testing_support::machine(), again), -1);
}

TEST_F(DosFiles, FilesComeFromTheMachinesDirectory) {
    TempDir other;
    write_file(other / "ONLY.HERE", {0x33});
    // The same name fails here and succeeds after set_directory, without a reset between: the
    // directory is consulted at each open.
    EXPECT_EQ(pc::dos::open_file(testing_support::machine(), "ONLY.HERE"), pc::dos::NO_FILE);
    testing_support::machine().set_directory(other.path());
    const int handle = pc::dos::open_file(testing_support::machine(), "only.here");
    EXPECT_EQ(pc::dos::read_byte(testing_support::machine(), handle), 0x33);
}

}  // namespace

namespace {

// A table of a look-up's own leaves the demo's files as they were: a file
// the machine has open reads on from where it was, and the machine's
// directory stays.
TEST_F(DosFiles, ATableOfItsOwnLeavesTheMachinesFilesAlone) {
    // Both files answer to the same name, so only the first byte, 0x51 or 0x71, tells which
    // directory was searched.
    write_file(dir / "ZEP.QX1", {0x51, 0x52, 0x53});
    TempDir other;
    write_file(other / "zep.qx1", {0x71});
    const int demo_handle = pc::dos::open_file(testing_support::machine(), "ZEP.QX1");
    ASSERT_NE(demo_handle, pc::dos::NO_FILE);
    // Moves the machine's handle to offset 1, so that a reopened or rewound file would later give
    // 0x51 instead of 0x52.
    EXPECT_EQ(pc::dos::read_byte(testing_support::machine(), demo_handle), 0x51);
    {
        // The inner scope destroys the table before the machine is checked, so its destruction is
        // covered as well as its reset.
        pc::dos::FileTable table;
        const int handle = table.open(other.path(), "ZEP.QX1");
        ASSERT_NE(handle, pc::dos::NO_FILE);
        EXPECT_EQ(table.read_byte(handle), 0x71);
        EXPECT_EQ(table.size(handle), 1u);
        table.reset();
        EXPECT_EQ(table.read_byte(handle), -1);
    }
    EXPECT_EQ(testing_support::machine().directory(), dir.path());
    EXPECT_EQ(pc::dos::read_byte(testing_support::machine(), demo_handle), 0x52);
    EXPECT_EQ(pc::dos::file_size(testing_support::machine(), demo_handle), 3u);
    pc::dos::close_file(testing_support::machine(), demo_handle);
}

}  // namespace
