// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// One of zep's modules (modules/module_directories.hpp) loaded into the
// running program: a shared object opened with dlopen(RTLD_NOW | RTLD_LOCAL),
// so that a library it needs and lacks shows at once, and nothing it defines
// is seen by anything else loaded. Its handle is closed when its owner goes,
// but its code stays mapped to the end of the run (RTLD_NODELETE): what it
// or its libraries left behind (an encoder's threads, a library's global
// state, a handler registered at exit) never points into unmapped code.
//
// A module exports one entry point with C linkage (the rest of it hidden);
// its declaration is shared by the module and the code that loads it, and
// its name carries the version of that interface, so that a module of
// another version is refused rather than called:
//
//     const modules::LoadableModule video(VIDEO_MODULE);  // a ModuleInfo
//     auto* open = video.function<OpenVideo>("zep_open_video_v1");
//
// Every failure is one errors::Failure line with the status
// errors::STATUS_FAILED that names the module, says why and what to install:
//     cannot load /usr/lib/x86_64-linux-gnu/zep/zep_video.so, zep's module for video files
//     (MP4, WebM, MKV): libavcodec.so.59: cannot open shared object file: No such file or
//     directory; install FFmpeg's libraries (libavcodec59 libavformat59 libavutil57)
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

namespace modules {

// A module and what a message says about it.
struct ModuleInfo {
    std::string_view file_name;  // "zep_video.so"
    std::string_view purpose;    // what it is for: "video files (MP4, WebM, MKV)"
    std::string_view remedy;     // what to install when it will not load: "install ..."
};

class LoadableModule {
  public:
    // Finds `info.file_name` with find_module and loads it.
    explicit LoadableModule(const ModuleInfo& info);
    // Loads the shared object at `path` (a test's own module, say).
    LoadableModule(const std::filesystem::path& path, const ModuleInfo& info);

    // The module's entry point `name`, as a pointer to the function type
    // `Function` that its shared declaration gives it. Throws errors::Failure
    // when the module has no such symbol (a module of another version).
    template <class Function>
    Function* function(const char* name) const {
        static_assert(std::is_function_v<Function>, "an entry point is a function");
        return reinterpret_cast<Function*>(symbol(name));
    }

    const std::filesystem::path& path() const { return path_; }

  private:
    void* symbol(const char* name) const;
    [[noreturn]] void fail(const std::string& why) const;

    struct Close {
        void operator()(void* handle) const;
    };

    ModuleInfo info_;
    std::filesystem::path path_;
    std::unique_ptr<void, Close> handle_;
};

}  // namespace modules
