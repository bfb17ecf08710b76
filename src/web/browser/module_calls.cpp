// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers
#include "web/browser/module_calls.hpp"

#include <emscripten.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <new>

#include "run/scroll_text_file.hpp"

namespace web {

namespace {

// One string serves the whole module. Each refusal replaces the one before and success does not
// clear it, so it has meaning only straight after a call that failed.
std::string& refusal() {
    static std::string reason;
    return reason;
}

}  // namespace

char* hand_over(std::string_view text) {
    // malloc, not new: the page frees it with the module's free.
    auto* copy = static_cast<char*>(std::malloc(text.size() + 1));
    if (copy == nullptr) throw std::bad_alloc();
    std::memcpy(copy, text.data(), text.size());
    // The extra byte allocated above is for this NUL, which the view itself may lack.
    copy[text.size()] = '\0';
    return copy;
}

void refuse(std::string reason) {
    refusal() = std::move(reason);
}

// Copies the words, as what() points into an exception that is gone once its handler ends.
void refuse(const std::exception& error) {
    refusal() = error.what();
}

const std::string& last_refusal() {
    return refusal();
}

bool write_bytes(const std::filesystem::path& path, std::span<const uint8_t> bytes) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    // A failed open leaves the stream in a failed state and the write does nothing, so a bad path
    // ends here too.
    if (!file) {
        refuse("cannot write " + path.string());
        return false;
    }
    return true;
}

std::vector<uint8_t> load_text(const char* directory, const char* name) {
    // Tested first, because joining an empty name to the directory would give the directory's own
    // path.
    if (*name == '\0') return {};
    return run::load_scroll_text_file(std::filesystem::path(directory) / name, name);
}

}  // namespace web

extern "C" {

// Why the last call was refused.
EMSCRIPTEN_KEEPALIVE char* zep_web_error() {
    return web::hand_over(web::last_refusal());
}

}  // extern "C"
