// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// Writing a set of files all or nothing: a set whose last file cannot take
// its name leaves every file of the set as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "errors/errors.hpp"
#include "files/file_set.hpp"
#include "support/fixtures.hpp"

namespace {

namespace fs = std::filesystem;
using testing_support::Bytes;
using testing_support::names_in;
using testing_support::TempDir;

TEST(FileSet, ReplacesEveryFileAndLeavesNoTemporaries) {
    // Given one old file among the set's names
    TempDir dir;
    testing_support::write_file(dir / "a.bin", {'o', 'l', 'd'});
    // When the set is written
    files::write_files_atomically(
        {{dir / "a.bin", {'n', 'e', 'w', 'A'}}, {dir / "sub" / "b.bin", {'n', 'e', 'w', 'B'}}});
    // Then both hold the new bytes, the missing directory was made, and
    // nothing else is left
    EXPECT_EQ(testing_support::read_file(dir / "a.bin"), (Bytes{'n', 'e', 'w', 'A'}));
    EXPECT_EQ(testing_support::read_file(dir / "sub" / "b.bin"), (Bytes{'n', 'e', 'w', 'B'}));
    EXPECT_EQ(names_in(dir.path()), (std::vector<std::string>{"a.bin", "sub"}));
}

TEST(FileSet, AFileThatCannotTakeItsNameLeavesTheWholeSetAsItWas) {
    // Given two old files and, where the set's third file would go, a
    // directory with something in it, which no file can replace
    TempDir dir;
    testing_support::write_file(dir / "one.bin", {'o', 'n', 'e'});
    testing_support::write_file(dir / "two.bin", {'t', 'w', 'o'});
    fs::create_directory(dir / "three.bin");
    testing_support::write_file(dir / "three.bin" / "keep", {'k'});
    // When the set is written
    EXPECT_THROW(files::write_files_atomically({{dir / "one.bin", {'1'}},
                                                {dir / "two.bin", {'2'}},
                                                {dir / "new.bin", {'N'}},
                                                {dir / "three.bin", {'3'}}}),
                 errors::OutputError);
    // Then the files already replaced have their old bytes back, the new
    // one is gone again, and no temporary or kept copy is left
    EXPECT_EQ(testing_support::read_file(dir / "one.bin"), (Bytes{'o', 'n', 'e'}));
    EXPECT_EQ(testing_support::read_file(dir / "two.bin"), (Bytes{'t', 'w', 'o'}));
    EXPECT_EQ(names_in(dir.path()), (std::vector<std::string>{"one.bin", "three.bin", "two.bin"}));
    EXPECT_TRUE(fs::exists(dir / "three.bin" / "keep"));
}

TEST(FileSet, ALinkThatTheSetReplacesLeavesNoKeptCopyInTheDirectoryItPointedTo) {
    // Given a link a -> b to a directory holding x, and a set that writes
    // a/x (through the link, into b) and then a itself (over the link)
    TempDir dir;
    fs::create_directory(dir / "b");
    testing_support::write_file(dir / "b" / "x", {'o', 'l', 'd'});
    fs::create_directory_symlink("b", dir / "a");
    // When the set is written
    files::write_files_atomically({{dir / "a" / "x", {'X'}}, {dir / "a", {'A'}}});
    // Then b/x holds the new bytes, a is a file, and the copy of the old
    // b/x kept meanwhile is gone, though a no longer leads to it
    EXPECT_EQ(testing_support::read_file(dir / "b" / "x"), (Bytes{'X'}));
    EXPECT_EQ(testing_support::read_file(dir / "a"), (Bytes{'A'}));
    EXPECT_EQ(names_in(dir / "b"), std::vector<std::string>{"x"});
    EXPECT_EQ(names_in(dir.path()), (std::vector<std::string>{"a", "b"}));
}

TEST(FileSet, ASetThatFailsRemovesTheDirectoriesItMade) {
    // Given a set whose first file needs two new directories and whose
    // second cannot take its name (a directory with something in it)
    TempDir dir;
    fs::create_directory(dir / "taken");
    testing_support::write_file(dir / "taken" / "keep", {'k'});
    EXPECT_THROW(files::write_files_atomically(
                     {{dir / "new" / "deeper" / "one.bin", {'1'}}, {dir / "taken", {'2'}}}),
                 errors::OutputError);
    // Then the new directories are gone again and the old one is untouched
    EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"taken"});
    EXPECT_EQ(names_in(dir / "taken"), std::vector<std::string>{"keep"});
}

TEST(FileSet, ASetLeavesADirectoryThatWasThereBefore) {
    // Given an empty directory that the set writes into, and a set that fails
    TempDir dir;
    fs::create_directory(dir / "there");
    fs::create_directory(dir / "taken");
    testing_support::write_file(dir / "taken" / "keep", {'k'});
    EXPECT_THROW(
        files::write_files_atomically({{dir / "there" / "one.bin", {'1'}}, {dir / "taken", {'2'}}}),
        errors::OutputError);
    // Then it stays, empty, as it was
    EXPECT_TRUE(fs::is_directory(dir / "there"));
    EXPECT_TRUE(names_in(dir / "there").empty());
}

TEST(FileSet, AnOldFileOfTheLongestNameIsReplacedToo) {
    // Given an old file whose name (254 bytes) leaves no room for a longer one
    TempDir dir;
    const std::string name(254, 'n');
    testing_support::write_file(dir / name, {'o', 'l', 'd'});
    files::write_files_atomically({{dir / name, {'n', 'e', 'w'}}});
    EXPECT_EQ(testing_support::read_file(dir / name), (Bytes{'n', 'e', 'w'}));
    EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{name});
}

}  // namespace
