// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// The module's entry points for what the viewer makes (src/maker, as
// zeptool has it): the share link made and read, the logo drawn from a
// word, the text as it is shown while typed and the keys of a start speed.
// Answers that hold several values are JSON, for the page's JSON.parse; the
// strings returned are the page's to free (module_calls.hpp).
#include <emscripten.h>

#include <array>
#include <exception>
#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "dataset/font_check.hpp"
#include "dataset/font_source.hpp"
#include "dataset/glyph_names.hpp"
#include "files/read_file.hpp"
#include "formats/data_files.hpp"
#include "formats/font_format.hpp"
#include "maker/font_letters.hpp"
#include "maker/link_show.hpp"
#include "maker/logo_word.hpp"
#include "maker/share_link.hpp"
#include "web/browser/builtin_data.hpp"
#include "web/browser/module_calls.hpp"

namespace {

constexpr size_t FONT_FILE = 0;
constexpr size_t FIRST_LOGO_FILE = 2;

std::string json_string(std::string_view text) {
    std::string out = "\"";
    for (const char c : text) {
        const auto code = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (code < 0x20) {
            constexpr std::string_view HEX = "0123456789abcdef";
            out += "\\u00";
            out += HEX[code >> 4];
            out += HEX[code & 0xF];
        } else {
            out += c;
        }
    }
    return out + "\"";
}

std::string problem_json(const std::exception& error) {
    return "{\"problem\":" + json_string(error.what()) + "}";
}

std::vector<files::Bytes> builtin_set() {
    std::vector<files::Bytes> set;
    for (size_t i = 0; i < formats::DATA_FILE_NAMES.size(); ++i) {
        const auto bytes = web::builtin_data_file(i);
        set.emplace_back(bytes.begin(), bytes.end());
    }
    return set;
}

// Writes the files `indices` of `data` into `directory`, and returns their
// names as a JSON list.
std::string write_files(const std::filesystem::path& directory,
                        const std::array<files::Bytes, formats::DATA_FILE_NAMES.size()>& data,
                        const std::vector<size_t>& indices) {
    std::filesystem::create_directories(directory);
    std::string names;
    for (const size_t index : indices) {
        const std::string name(formats::DATA_FILE_NAMES[index]);
        std::ofstream file(directory / name, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(data[index].data()),
                   static_cast<std::streamsize>(data[index].size()));
        if (!file) throw std::runtime_error("cannot write " + (directory / name).string());
        names += (names.empty() ? "" : ",") + json_string(name);
    }
    return "[" + names + "]";
}

}  // namespace

extern "C" {

// The fragment (without '#') of the share link for the typed (UTF-8) text,
// the speed, the letters of the font file at `font_path` that differ from
// the built-in font (none for an empty path) and the logo's `word` (none
// when empty): {"fragment": "...", "longAfter": N} with N the length from
// which a link may be cut, or {"problem": "..."}.
EMSCRIPTEN_KEEPALIVE char* zep_web_share_fragment(const char* typed, int speed,
                                                  const char* font_path, const char* word) {
    std::string answer;
    try {
        maker::ShareLink link;
        link.text = typed;
        if (speed < maker::MIN_LINK_SPEED || speed > maker::MAX_LINK_SPEED) {
            throw std::invalid_argument("the speed must be a whole number from 0 to 32");
        }
        link.speed = speed;
        if (*font_path != '\0') {
            const auto builtin = web::builtin_data_file(FONT_FILE);
            link.letters = maker::changed_letters(builtin, files::read_file(font_path));
        }
        if (*word != '\0') link.logo_word = maker::logo_word(word);
        answer = "{\"fragment\":" + json_string(maker::share_fragment(link)) +
                 ",\"longAfter\":" + std::to_string(maker::LONG_LINK_CHARS) + "}";
    } catch (const std::exception& error) {
        answer = problem_json(error);
    }
    return web::hand_over(answer);
}

// What the link (an address or its fragment, in the file `link_path`: a
// hostile link may be longer than the module's stack) shares, its letters
// and logo written as data files into `directory`:
//   {"shares": false}
//   {"shares": true, "text": "..." or null, "speed": N, "word": "..." or
//    null, "letters": N, "files": ["ZEP.QX1", ...]}
//   {"problem": "the link ..."}
EMSCRIPTEN_KEEPALIVE char* zep_web_read_link(const char* link_path, const char* directory) {
    std::string answer;
    try {
        const files::Bytes address = files::read_file(link_path);
        const std::optional<maker::ShareLink> link = maker::read_share_link(
            std::string_view(reinterpret_cast<const char*>(address.data()), address.size()));
        if (!link) {
            return web::hand_over("{\"shares\":false}");
        }
        const maker::LinkShow show = maker::link_show(*link, builtin_set());
        std::vector<size_t> written;
        if (!link->letters.empty()) written.push_back(FONT_FILE);
        if (link->logo_word) {
            for (size_t i = 0; i < 4; ++i) written.push_back(FIRST_LOGO_FILE + i);
        }
        answer = "{\"shares\":true,\"text\":" + (link->text ? json_string(*link->text) : "null") +
                 ",\"speed\":" + std::to_string(link->speed) +
                 ",\"word\":" + (link->logo_word ? json_string(*link->logo_word) : "null") +
                 ",\"letters\":" + std::to_string(link->letters.size()) +
                 ",\"files\":" + write_files(directory, show.data, written) + "}";
    } catch (const std::exception& error) {
        answer = problem_json(error);
    }
    return web::hand_over(answer);
}

// The logo of `word` as ZEP.QX3 .. ZEP.QX6 in `directory`, as `zeptool logo
// generate --word` and `logo encode` make them (an empty word: the built-in
// one, whose logo is the built-in logo):
// {"word": "THE WORD AS DRAWN", "files": [...]} or {"problem": "..."}.
EMSCRIPTEN_KEEPALIVE char* zep_web_logo_word(const char* word, const char* directory) {
    std::string answer;
    try {
        maker::ShareLink link;
        link.logo_word = maker::logo_word(*word == '\0' ? maker::BUILTIN_LOGO_WORD : word);
        const maker::LinkShow show = maker::link_show(link, builtin_set());
        const std::string files = write_files(
            directory, show.data,
            {FIRST_LOGO_FILE, FIRST_LOGO_FILE + 1, FIRST_LOGO_FILE + 2, FIRST_LOGO_FILE + 3});
        answer = "{\"word\":" + json_string(*link.logo_word) + ",\"files\":" + files + "}";
    } catch (const std::exception& error) {
        answer = problem_json(error);
    }
    return web::hand_over(answer);
}

// The glyphs of a font for the letter editor: the font source (.zft) or
// font file (ZEP.QX1, held to the limits `zeptool check` holds it to) at
// `path`, `name` naming it in messages; an empty path: the built-in font.
// {"glyphs": [{"name": "A", "points": [[x, y], ...], "segments": [[first,
// second], ...]}, ... 64 of them]} or {"problem": "..."}.
EMSCRIPTEN_KEEPALIVE char* zep_web_font_glyphs(const char* path, const char* name) {
    std::string answer;
    try {
        const std::string file_name = name;
        files::Bytes font;
        if (*path == '\0') {
            const auto builtin = web::builtin_data_file(FONT_FILE);
            font.assign(builtin.begin(), builtin.end());
        } else if (file_name.size() > 4 &&
                   (file_name.ends_with(".zft") || file_name.ends_with(".ZFT"))) {
            const files::Bytes source = files::read_file(path);
            font = dataset::font_file_bytes(dataset::parse_font_source(
                std::string_view(reinterpret_cast<const char*>(source.data()), source.size()),
                file_name));
        } else {
            font = files::read_file(path);
            const auto findings = dataset::check_font_file(font);
            if (!findings.empty()) {
                throw std::invalid_argument(file_name + ": " + findings.front().message);
            }
        }
        const maker::GlyphRecords records = maker::glyph_records(font);
        std::string glyphs;
        for (size_t glyph = 0; glyph < records.size(); ++glyph) {
            const files::Bytes& record = records[glyph];
            const size_t points = record[0];
            std::string point_list;
            for (size_t j = 0; j < points; ++j) {
                point_list += (j == 0 ? "[" : ",[") +
                              std::to_string(int{record[1 + 2 * j]} - formats::POINT_BIAS) + "," +
                              std::to_string(int{record[2 + 2 * j]} - formats::POINT_BIAS) + "]";
            }
            const size_t segments_at = 1 + 2 * points;
            std::string segment_list;
            for (size_t k = 0; k < record[segments_at]; ++k) {
                segment_list += (k == 0 ? "[" : ",[") +
                                std::to_string(record[segments_at + 1 + 2 * k]) + "," +
                                std::to_string(record[segments_at + 2 + 2 * k]) + "]";
            }
            glyphs += (glyph == 0 ? "" : ",") + std::string("{\"name\":") +
                      json_string(dataset::glyph_name(static_cast<int>(glyph))) + ",\"points\":[" +
                      point_list + "],\"segments\":[" + segment_list + "]}";
        }
        answer = "{\"glyphs\":[" + glyphs + "]}";
    } catch (const std::exception& error) {
        answer = problem_json(error);
    }
    return web::hand_over(answer);
}

// The key script that takes the demo from its start speed to `speed`.
EMSCRIPTEN_KEEPALIVE char* zep_web_speed_keys(int speed) {
    return web::hand_over(maker::speed_key_script(speed));
}

}  // extern "C"
