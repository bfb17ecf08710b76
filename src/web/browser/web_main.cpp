// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// The module's entry points for the page's script: the built-in data set,
// the checks of the viewer's files, a run of the demo, and the editor's
// (the scroll text's check, its bytes and a swap into the running demo; an
// export run; a font source and logo pictures made into data files).
// Strings cross as NUL-terminated UTF-8; a returned string stays valid until
// the next call of the same function.
#include <emscripten.h>

#include <algorithm>
#include <array>
#include <exception>
#include <filesystem>
#include <fstream>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "checks/data_check.hpp"
#include "checks/font_source.hpp"
#include "checks/logo_codec.hpp"
#include "checks/palette_picture.hpp"
#include "checks/scroll_text_check.hpp"
#include "driver/demo.hpp"
#include "files/read_file.hpp"
#include "formats/data_files.hpp"
#include "maker/link_show.hpp"
#include "pc/keyboard.hpp"
#include "pc/machine.hpp"
#include "run/demo_timeline.hpp"
#include "run/key_script.hpp"
#include "run/scroll_text_file.hpp"
#include "run/session.hpp"
#include "scroller/scroll_text.hpp"
#include "web/browser/browser_page.hpp"
#include "web/browser/builtin_data.hpp"
#include "web/export_monitor.hpp"
#include "web/page_run.hpp"

namespace {

// zep_web_run's results besides the demo's own exit status (0 or 1).
constexpr int RUN_STOPPED = -1;  // the page or the last wanted frame ended it
constexpr int RUN_REFUSED = -2;  // its arguments were wrong; zep_web_error says why

std::string last_error;

// Frames a second of an export are taken to a thousandth.
constexpr uint64_t FPS_UNITS = 1000;

// The text the running demo shows since the editor swapped it in.
std::vector<uint8_t> swapped_text;
// The run on the page, while there is one.
run::DemoTimeline* page_run = nullptr;

// The page's side of an export: each frame, awaited, so that the page can
// encode it and show its progress; a false answer cancels.
EM_ASYNC_JS(int, zep_page_export_frame, (const uint8_t* rgba, size_t bytes, double index), {
    return (await Module.zepExport.frame(HEAPU8.subarray(rgba, rgba + bytes), index)) ? 1 : 0;
});

class PageExportSink final : public web::ExportSink {
  public:
    bool take(const web::RgbaPicture& picture, uint64_t index) override {
        return zep_page_export_frame(reinterpret_cast<const uint8_t*>(picture.data()),
                                     sizeof picture, static_cast<double>(index)) != 0;
    }
};

// Writes `bytes` to `path`; false (last_error says why) when it cannot.
bool write_bytes(const std::filesystem::path& path, std::span<const uint8_t> bytes) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    if (!file) {
        last_error = "cannot write " + path.string();
        return false;
    }
    return true;
}

std::optional<std::vector<uint8_t>> load_text(const char* text_dir, const char* text_name) {
    if (*text_name == '\0') return std::nullopt;
    std::filesystem::current_path(text_dir);
    return run::load_scroll_text_file(text_name);
}

}  // namespace

extern "C" {

// Writes ZEP.QX1 .. ZEP.QX6 of the built-in set into `directory`, which is
// made if need be. Returns 0, or -1 (zep_web_error says why).
EMSCRIPTEN_KEEPALIVE int zep_web_write_builtin_data(const char* directory) {
    std::error_code error;
    std::filesystem::create_directories(directory, error);
    for (size_t i = 0; i < formats::DATA_FILE_NAMES.size(); ++i) {
        const std::filesystem::path path =
            std::filesystem::path(directory) / std::string(formats::DATA_FILE_NAMES[i]);
        const auto bytes = web::builtin_data_file(i);
        std::ofstream file(path, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
        if (!file) {
            last_error = "cannot write " + path.string();
            return -1;
        }
    }
    return 0;
}

// What `zeptool check` reports for the data files of `directory`: one line
// per finding, or per clean file, each starting with the file's name.
EMSCRIPTEN_KEEPALIVE const char* zep_web_check_data(const char* directory) {
    static std::string report;
    report = checks::format_report(checks::check_data_set(directory));
    return report.c_str();
}

// Empty when the scroll text file `name` of `directory` is one the demo can
// show, else why not: the loaders' reason alone ("the text must end with the
// letter z, ..."), which the page words around its own name for the text,
// or the file's name and why it cannot be read.
EMSCRIPTEN_KEEPALIVE const char* zep_web_check_text(const char* directory, const char* name) {
    static std::string problem;
    problem.clear();
    try {
        std::filesystem::current_path(directory);
        problem = run::read_scroll_text_file(name).refusal.value_or("");
    } catch (const std::exception& error) {
        problem = error.what();
    }
    return problem.c_str();
}

// Runs the demo on the data files of `data_dir` and, unless `text_name` is
// empty, the scroll text file `text_name` of `text_dir`. `frames` 0 paces it
// to the page's refreshes; N > 0 runs it unpaced to frame N - 1, with the
// keys of `key_script` ("FRAME:KEY,...", as zeptool record takes them).
// Returns the demo's exit status when it ended by itself, else RUN_STOPPED
// or RUN_REFUSED.
EMSCRIPTEN_KEEPALIVE int zep_web_run(const char* data_dir, const char* text_dir,
                                     const char* text_name, int frames, const char* key_script) {
    web::PageRun run;
    run.data_dir = data_dir;
    try {
        if (*text_name != '\0') {
            std::filesystem::current_path(text_dir);
            run.text = run::load_scroll_text_file(text_name);
        }
        run.monitor.keys = run::parse_key_script(key_script);
    } catch (const std::exception& error) {
        last_error = error.what();
        return RUN_REFUSED;
    }
    if (frames < 0) {
        last_error = "the number of frames must not be negative";
        return RUN_REFUSED;
    }
    run.monitor.frames = frames;
    run.running = [](run::DemoTimeline* timeline) { page_run = timeline; };
    static web::BrowserPage page;  // its picture buffer is too big for the stack
    const web::PageRunOutcome outcome = web::run_in_page(page, run);
    return outcome.demo_ended ? outcome.exit_status : RUN_STOPPED;
}

// The key words the page delivers: 0 Esc, 1 +, 2 -, 3 keypad +, 4 keypad -;
// -1 for any other index.
EMSCRIPTEN_KEEPALIVE int zep_web_key_word(int index) {
    constexpr std::array<uint16_t, 5> KEY_WORDS{pc::KEY_ESC, pc::KEY_PLUS, pc::KEY_MINUS,
                                                pc::KEY_KEYPAD_PLUS, pc::KEY_KEYPAD_MINUS};
    if (index < 0 || static_cast<size_t>(index) >= KEY_WORDS.size()) return -1;
    return KEY_WORDS[static_cast<size_t>(index)];
}

// The built-in scroll text as UTF-8, as an editor shows it.
EMSCRIPTEN_KEEPALIVE const char* zep_web_builtin_text() {
    static std::string text;
    const auto builtin = demo::builtin_scroll_text();
    text = checks::scroll_text_as_utf8(builtin.first(builtin.size() - 1));
    return text.c_str();
}

// What the demo would not show as meant in the typed (UTF-8) scroll text,
// as it is shown (its restart z implied where it has none): one line per
// finding, "POSITION<tab>words", the position counted in
// characters (code points) of the typed text, in the order of the text.
EMSCRIPTEN_KEEPALIVE const char* zep_web_text_report(const char* typed) {
    static std::string report;
    const checks::TypedText text = checks::scroll_text_from_utf8(typed);
    std::vector<checks::Finding> findings = text.unwritable;
    for (checks::Finding finding : checks::check_scroll_text(maker::shown_text_bytes(typed))) {
        const size_t byte = finding.offset.value_or(text.bytes.size());
        finding.offset =
            byte < text.character_of_byte.size() ? text.character_of_byte[byte] : text.characters;
        findings.push_back(std::move(finding));
    }
    std::stable_sort(
        findings.begin(), findings.end(),
        [](const checks::Finding& a, const checks::Finding& b) { return a.offset < b.offset; });
    report.clear();
    for (const checks::Finding& finding : findings) {
        report += std::to_string(finding.offset.value_or(0)) + "\t" + finding.message + "\n";
    }
    return report.c_str();
}

// Writes the demo's bytes of the typed (UTF-8) scroll text to `path`, as a
// scroll text file: the text as it is shown while typed, with the restart z
// implied at its end where it has none. Returns the number of bytes, or -1
// (zep_web_error says why).
EMSCRIPTEN_KEEPALIVE int zep_web_write_text(const char* typed, const char* path) {
    const std::vector<uint8_t> bytes = maker::shown_text_bytes(typed);
    return write_bytes(path, bytes) ? static_cast<int>(bytes.size()) : -1;
}

// The running demo goes on with the scroll text file `name` of `directory`
// from its first byte, its letters, wave and speed as they are. Returns 0,
// or -1 when the file is no text the demo can show (zep_web_error says why).
EMSCRIPTEN_KEEPALIVE int zep_web_swap_text(const char* directory, const char* name) {
    try {
        std::vector<uint8_t> text = load_text(directory, name).value();
        swapped_text = std::move(text);
    } catch (const std::exception& error) {
        last_error = error.what();
        return -1;
    }
    if (page_run != nullptr) page_run->live().set_scroll_text(swapped_text.data());
    return 0;
}

// Runs the demo headless for an export, as zep_web_run's test entry does
// (the same data, text and key script), handing the page each frame of the
// file through Module.zepExport.frame: every frame of the demo when `fps`
// is 0, else resampled to `fps` with `pacing` 0 vsync or 1 blend. No other
// run may be going. Returns the number of file frames handed over, or
// RUN_REFUSED.
EMSCRIPTEN_KEEPALIVE int zep_web_export(const char* data_dir, const char* text_dir,
                                        const char* text_name, int frames, const char* key_script,
                                        double fps, int pacing) {
    web::ExportOptions options;
    run::RunSetup setup{data_dir, std::nullopt, pc::ClockKind::Virtual};
    try {
        setup.text = load_text(text_dir, text_name);
        options.keys = run::parse_key_script(key_script);
        if (frames <= 0) throw std::invalid_argument("the number of frames must be above 0");
        if (fps < 0) throw std::invalid_argument("the frame rate must not be negative");
        if (fps > 0) {
            options.file_clock = present::FrameClock::of_rate(
                static_cast<uint64_t>(fps * FPS_UNITS + 0.5), FPS_UNITS);
        }
    } catch (const std::exception& error) {
        last_error = error.what();
        return RUN_REFUSED;
    }
    options.demo_frames = frames;
    options.pacing = pacing == 1 ? present::PacingMode::Blend : present::PacingMode::Vsync;
    PageExportSink sink;
    web::ExportMonitor monitor(sink, options);
    run::run_demo(setup, monitor, [&](demo::Demo& demo) {
        monitor.deliver_scripted_keys(0, demo.machine.keyboard);
    });
    return static_cast<int>(monitor.file_frames());
}

// Compiles a font source (the UTF-8 text of a .zft, as `zeptool font build`
// reads it; `name` names it in messages) into a font file at `path`. Returns
// 0, or -1 when the source is refused (zep_web_error gives the line and why).
EMSCRIPTEN_KEEPALIVE int zep_web_build_font(const char* source, const char* name,
                                            const char* path) {
    try {
        const files::Bytes bytes = checks::font_file_bytes(checks::parse_font_source(source, name));
        return write_bytes(path, bytes) ? 0 : -1;
    } catch (const std::exception& error) {
        last_error = error.what();
        return -1;
    }
}

// Encodes a logo frame, as `zeptool logo encode` does, from the picture the
// page decoded from the viewer's `name`: `width` x `height` 8-bit RGB in the
// file `rgb_path`. `nearest` 1 maps colours outside the palette to the
// closest. Writes the logo file at `path`; returns 0, or -1 when the picture
// is refused (zep_web_error says why, naming the first wrong pixel).
EMSCRIPTEN_KEEPALIVE int zep_web_encode_logo(const char* rgb_path, int width, int height,
                                             const char* name, int nearest, const char* path) {
    try {
        checks::RgbImage image{width, height, files::read_file(rgb_path)};
        if (width <= 0 || height <= 0 ||
            image.rgb.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 3) {
            throw std::invalid_argument(std::string(name) + ": the picture's pixels are not whole");
        }
        const pc::Picture picture = checks::picture_from_image(image, nearest != 0, name);
        return write_bytes(path, checks::encode_logo(checks::planes_from_picture(picture))) ? 0
                                                                                            : -1;
    } catch (const std::exception& error) {
        last_error = error.what();
        return -1;
    }
}

EMSCRIPTEN_KEEPALIVE const char* zep_web_error() {
    return last_error.c_str();
}

}  // extern "C"
