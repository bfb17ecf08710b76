// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// zep's modules loaded as the programs load them: the tests' own module
// (support/test_module) found beside the test program as zep's are beside
// zep's in the build tree, its entry points called, an error it throws caught
// as its type; and each way loading fails, as one line that names the
// module, says why and what to install.
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "errors/errors.hpp"
#include "modules/loadable_module.hpp"
#include "modules/module_directories.hpp"
#include "support/fixtures.hpp"
#include "support/module_dependency.hpp"
#include "support/test_module.hpp"

namespace {

namespace fs = std::filesystem;
using modules::LoadableModule;
using modules::ModuleInfo;
using testing_support::TempDir;

// The messages checked below quote these texts: the second after "zep's module for", the third as
// the closing advice.
constexpr ModuleInfo TEST_MODULE{"zep_test_module.so", "the loader's tests",
                                 "install the tests' module library"};
const fs::path BUILT_MODULE = ZEP_TEST_MODULE;

// The message of the errors::Failure that `load` throws; empty if it throws none.
template <class Load>
errors::Failure failure_of(Load load) {
    try {
        // An exception of an unrelated type is not caught here and fails the test that called.
        load();
    } catch (const errors::Failure& failure) {
        return failure;
    }
    // The empty text stands for "nothing thrown"; the callers' checks on the message then fail.
    return errors::Failure(0, "");
}

TEST(LoadableModuleTest, CallsTheEntryPointsOfAModule) {
    const LoadableModule module(BUILT_MODULE, TEST_MODULE);
    auto* value = module.function<testing_support::TestModuleValue>("zep_test_module_value_v1");
    // The argument must come back added to the dependency's constant. The next test passes 1
    // instead of 40h, so a fixed result could not satisfy both.
    EXPECT_EQ(value(0x40), testing_support::TEST_MODULE_DEPENDENCY_VALUE + 0x40);
    auto* fail = module.function<testing_support::TestModuleFail>("zep_test_module_fail_v1");
    try {
        fail("disk full");
        // Reached only when the call returns; without it a module that throws nothing would pass.
        ADD_FAILURE() << "the module threw nothing";
    } catch (const errors::OutputError& error) {
        // The prefix is not in the argument, so it shows that the text was put together beyond the
        // call.
        EXPECT_STREQ(error.what(), "module: disk full");
    }
}

TEST(LoadableModuleTest, FindsAModuleBesideTheProgramInTheBuildTree) {
    const std::vector<fs::path> directories = modules::module_directories();
    // Fatal, unlike the checks after it, because front() and back() need an element.
    ASSERT_FALSE(directories.empty());
    EXPECT_EQ(directories.front().filename(), "zep") << "LIBDIR/zep first";
    // equivalent() asks whether both paths lead to the same file, so links and different spellings
    // do not matter; it throws when neither path exists.
    EXPECT_TRUE(fs::equivalent(directories.back(), BUILT_MODULE.parent_path()));
    EXPECT_TRUE(fs::equivalent(modules::find_module(TEST_MODULE.file_name), BUILT_MODULE));
    // A search that finds nothing returns an empty path; the error comes from constructing a
    // LoadableModule, as the next test shows.
    EXPECT_TRUE(modules::find_module("zep_no_such_module.so").empty());

    // Given no path, the constructor has to search for the file itself; path() then tells which
    // one it took.
    const LoadableModule module(TEST_MODULE);
    EXPECT_TRUE(fs::equivalent(module.path(), BUILT_MODULE));
    EXPECT_EQ(module.function<testing_support::TestModuleValue>("zep_test_module_value_v1")(1),
              testing_support::TEST_MODULE_DEPENDENCY_VALUE + 1);
}

TEST(LoadableModuleTest, AModuleThatIsNowhereNamesWhereItWasLookedFor) {
    constexpr ModuleInfo MISSING{"zep_no_such_module.so", "a missing feature", "unused"};
    const errors::Failure failure = failure_of([&] { LoadableModule module(MISSING); });
    EXPECT_EQ(failure.status, errors::STATUS_FAILED);
    const std::string message = failure.what();
    EXPECT_EQ(message.find('\n'), std::string::npos) << message;
    EXPECT_NE(message.find("cannot find zep's module for a missing feature: no "
                           "zep_no_such_module.so in "),
              std::string::npos)
        << message;
    // The directories are asked for again rather than written out here, so the check holds
    // wherever the tests are built.
    for (const fs::path& directory : modules::module_directories()) {
        EXPECT_NE(message.find(directory.string()), std::string::npos) << message;
    }
}

// One way for a load to fail. The file and the symbol are separate because a file may load well
// and still lack the entry point asked for.
struct BadModule {
    // Becomes part of the test's name, so it must be unique and hold only letters, digits and
    // underscores.
    const char* name;
    // Makes the file to load in `dir`; returns its path.
    fs::path (*make)(const fs::path& dir);
    const char* symbol;  // looked up once loaded
    const char* why;     // in the message
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// BadModule; otherwise a failure would print the struct's raw bytes.
void PrintTo(const BadModule& bad, std::ostream* out) {
    *out << bad.name;
}

// The first three reasons are looked for in the system loader's own wording or file names. The
// last row uses the module that loads in the tests above, so only its symbol can fail.
const BadModule BAD_MODULES[] = {
    {"not_a_shared_object",
     [](const fs::path& dir) {
         // 256 bytes are more than an ELF header takes, so the loader rejects the content and not
         // the length.
         const std::string text(0x100, 'z');
         testing_support::write_file(dir / "text.so", {text.begin(), text.end()});
         return dir / "text.so";
     },
     "zep_test_module_value_v1", "invalid ELF header"},
    {"lacks_a_library_it_needs", [](const fs::path&) { return fs::path(ZEP_TEST_MODULE_LACKING); },
     "zep_test_module_value_v1", "libzep_test_absent_dependency.so"},
    {"missing_file", [](const fs::path& dir) { return dir / "absent.so"; },
     "zep_test_module_value_v1", "No such file"},
    {"of_another_version", [](const fs::path&) { return BUILT_MODULE; }, "zep_test_module_value_v2",
     "zep_test_module_value_v2"},
};

class BadModuleTest : public testing::TestWithParam<BadModule> {};

TEST_P(BadModuleTest, FailsInOneLineThatNamesTheModuleWhyAndWhatToInstall) {
    const BadModule& bad = GetParam();
    // Declared before the load so that the file made in it is still there when the module is
    // opened.
    const TempDir dir;
    const fs::path path = bad.make(dir.path());
    // Both steps belong inside, as a row may fail in the constructor or only at the lookup.
    const errors::Failure failure = failure_of([&] {
        const LoadableModule module(path, TEST_MODULE);
        module.function<testing_support::TestModuleValue>(bad.symbol);
    });
    EXPECT_EQ(failure.status, errors::STATUS_FAILED);
    const std::string message = failure.what();
    EXPECT_EQ(message.find('\n'), std::string::npos) << message;
    // Searching backwards from position 0 can match only at the start, so anything but 0 means
    // that the message begins differently.
    EXPECT_EQ(message.rfind(
                  "cannot load " + path.string() + ", zep's module for the loader's tests: ", 0),
              0u)
        << message;
    EXPECT_NE(message.find(bad.why), std::string::npos) << message;
    EXPECT_TRUE(message.ends_with("; install the tests' module library")) << message;
}

INSTANTIATE_TEST_SUITE_P(Modules, BadModuleTest, testing::ValuesIn(BAD_MODULES),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
