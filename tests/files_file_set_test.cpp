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

}  // namespace
