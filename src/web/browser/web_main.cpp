// The module's entry points for the page's script: the built-in data set,
// the checks of the viewer's files, and a run of the demo. Strings cross as
// NUL-terminated UTF-8; a returned string stays valid until the next call
// of the same function.
#include <emscripten.h>

#include <array>
#include <exception>
#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "checks/data_check.hpp"
#include "formats/data_files.hpp"
#include "pc/keyboard.hpp"
#include "run/key_script.hpp"
#include "run/scroll_text_file.hpp"
#include "web/browser/browser_page.hpp"
#include "web/browser/builtin_data.hpp"
#include "web/page_run.hpp"

namespace {

// zep_web_run's results besides the demo's own exit status (0 or 1).
constexpr int RUN_STOPPED = -1;  // the page or the last wanted frame ended it
constexpr int RUN_REFUSED = -2;  // its arguments were wrong; zep_web_error says why

std::string last_error;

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
// show, else why not.
EMSCRIPTEN_KEEPALIVE const char* zep_web_check_text(const char* directory, const char* name) {
    static std::string problem;
    problem.clear();
    try {
        std::filesystem::current_path(directory);
        run::load_scroll_text_file(name);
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

EMSCRIPTEN_KEEPALIVE const char* zep_web_error() {
    return last_error.c_str();
}

}  // extern "C"
