// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers
//
// The module's entry points for the data set: the built-in one written out,
// and the checks of the viewer's data files and scroll text, as `zeptool
// check` makes them.
#include <emscripten.h>

#include <exception>
#include <filesystem>
#include <string>
#include <system_error>

#include "dataset/data_check.hpp"
#include "formats/data_files.hpp"
#include "run/scroll_text_file.hpp"
#include "web/browser/builtin_data.hpp"
#include "web/browser/module_calls.hpp"

extern "C" {

// Writes ZEP.QX1 .. ZEP.QX6 of the built-in set into `directory`, which is
// made if need be. Returns 0, or -1 (zep_web_error says why).
EMSCRIPTEN_KEEPALIVE int zep_web_write_builtin_data(const char* directory) {
    std::error_code error;
    std::filesystem::create_directories(directory, error);
    for (size_t i = 0; i < formats::DATA_FILE_NAMES.size(); ++i) {
        const std::filesystem::path path =
            std::filesystem::path(directory) / std::string(formats::DATA_FILE_NAMES[i]);
        if (!web::write_bytes(path, web::builtin_data_file(i))) return -1;
    }
    return 0;
}

// What `zeptool check` reports for the data files of `directory`: one line
// per finding, or per clean file, each starting with the file's name.
EMSCRIPTEN_KEEPALIVE char* zep_web_check_data(const char* directory) {
    return web::hand_over(dataset::format_report(dataset::check_data_set(directory)));
}

// Empty when the scroll text file `name` of `directory` is one the demo can
// show, else why not: the loaders' reason alone ("the text must end with the
// letter z, ..."), which the page words around its own name for the text,
// or the file's name and why it cannot be read.
EMSCRIPTEN_KEEPALIVE char* zep_web_check_text(const char* directory, const char* name) {
    try {
        return web::hand_over(
            run::read_scroll_text_file(std::filesystem::path(directory) / name, name)
                .refusal.value_or(""));
    } catch (const std::exception& error) {
        return web::hand_over(error.what());
    }
}

}  // extern "C"
