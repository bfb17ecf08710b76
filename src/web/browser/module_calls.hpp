// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers
//
// What every entry point of the module shares: how a string goes back to
// the page, what the last refusal was (zep_web_error), and writing a file of
// the page's file system. The entry points themselves are by job: the data
// set (data_exports.cpp), runs and exports (run_exports.cpp), the editor's
// text (text_exports.cpp), fonts and logos (asset_exports.cpp), and what the
// viewer makes: links, a word's logo, letters (maker_exports.cpp).
#pragma once

#include <cstdint>
#include <exception>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace web {

// A NUL-terminated UTF-8 copy of `text` that the page owns: it reads it and
// frees it with the module's free (zep-module.js's callNowForString does).
char* hand_over(std::string_view text);

// Remembers why the last call was refused, for zep_web_error.
void refuse(std::string reason);
// The same for an exception's words.
void refuse(const std::exception& error);
const std::string& last_refusal();

// Writes `bytes` to `path`; false (refused, saying why) when it cannot.
bool write_bytes(const std::filesystem::path& path, std::span<const uint8_t> bytes);

// The scroll text file `name` of `directory`, named as `name` in messages;
// nothing when `name` is empty (the built-in text).
std::vector<uint8_t> load_text(const char* directory, const char* name);

}  // namespace web
