// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

#include "modules/loadable_module.hpp"

#include <dlfcn.h>

#include <vector>

#include "errors/errors.hpp"
#include "files/quoted_text.hpp"
#include "modules/module_directories.hpp"

namespace modules {

namespace {

namespace fs = std::filesystem;

// Where a module was looked for, for the message that says it is not there.
std::string searched_text() {
    const std::vector<fs::path> directories = module_directories();
    if (directories.empty()) return "anywhere: the program's own path cannot be read";
    std::string text = "in ";
    for (size_t i = 0; i < directories.size(); ++i) {
        // With three directories the separators give "A, B or C": i = 1 adds a comma and i = 2,
        // the last, adds "or". With two, i = 1 is already the last.
        if (i > 0) text += i + 1 == directories.size() ? " or " : ", ";
        text += files::quoted_text(directories[i].string());
    }
    return text;
}

fs::path found_or_fail(const ModuleInfo& info) {
    fs::path path = find_module(info.file_name);
    if (path.empty()) {
        throw errors::Failure(errors::STATUS_FAILED,
                              "cannot find zep's module for " + std::string(info.purpose) +
                                  ": no " + std::string(info.file_name) + " " + searched_text() +
                                  " (it is built and installed with zep)");
    }
    return path;
}

// What dlerror says, or `otherwise` if it says nothing.
std::string loader_error(std::string_view otherwise) {
    // dlerror forgets its message once it has returned it, so it is called just once here, and the
    // text is copied before a later loader call can overwrite it.
    const char* text = ::dlerror();
    return text != nullptr ? std::string(text) : std::string(otherwise);
}

}  // namespace

// unique_ptr calls this only for a non-null handle, so a dlopen that failed is never passed on to
// dlclose.
void LoadableModule::Close::operator()(void* handle) const {
    ::dlclose(handle);
}

// The search runs while the delegated constructor's argument is evaluated, so a module that is not
// found throws before dlopen is tried.
LoadableModule::LoadableModule(const ModuleInfo& info)
    : LoadableModule(found_or_fail(info), info) {}

LoadableModule::LoadableModule(const fs::path& path, const ModuleInfo& info)
    : info_(info), path_(path) {
    handle_.reset(::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE));
    if (handle_ == nullptr) fail(loader_error("it is not a shared object"));
}

// The first dlerror discards an error left by an earlier call, so that the text reported after
// dlsym belongs to this lookup. A null address counts as missing even if dlsym reports no error.
void* LoadableModule::symbol(const char* name) const {
    ::dlerror();
    void* found = ::dlsym(handle_.get(), name);
    if (found == nullptr) {
        fail(loader_error("no such symbol") + " (the module is not of this version of zep)");
    }
    return found;
}

void LoadableModule::fail(const std::string& why) const {
    throw errors::Failure(errors::STATUS_FAILED,
                          "cannot load " + files::quoted_text(path_.string()) +
                              ", zep's module for " + std::string(info_.purpose) + ": " + why +
                              "; " + std::string(info_.remedy));
}

}  // namespace modules
