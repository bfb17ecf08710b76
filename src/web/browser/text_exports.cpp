// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers
//
// The module's entry points for the editor's scroll text: the built-in text
// as an editor shows it, the check of a typed text with each finding at its
// character, its bytes, and a swap into the page's running demo.
#include <emscripten.h>

#include <algorithm>
#include <exception>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "dataset/scroll_text_check.hpp"
#include "demo/scroller/scroll_text.hpp"
#include "maker/link_show.hpp"
#include "run/demo_timeline.hpp"
#include "web/browser/browser_run.hpp"
#include "web/browser/module_calls.hpp"

extern "C" {

// The built-in scroll text as UTF-8, as an editor shows it.
EMSCRIPTEN_KEEPALIVE char* zep_web_builtin_text() {
    const auto builtin = demo::builtin_scroll_text();
    return web::hand_over(dataset::scroll_text_as_utf8(builtin.first(builtin.size() - 1)));
}

// What the demo would not show as meant in the typed (UTF-8) scroll text,
// as it is shown (its restart z implied where it has none): one line per
// finding, "POSITION<tab>words", the position counted in
// characters (code points) of the typed text, in the order of the text.
EMSCRIPTEN_KEEPALIVE char* zep_web_text_report(const char* typed) {
    const dataset::TypedText text = dataset::scroll_text_from_utf8(typed);
    std::vector<dataset::Finding> findings = text.unwritable;
    for (dataset::Finding finding : dataset::check_scroll_text(maker::shown_text_bytes(typed))) {
        const size_t byte = finding.offset.value_or(text.bytes.size());
        finding.offset =
            byte < text.character_of_byte.size() ? text.character_of_byte[byte] : text.characters;
        findings.push_back(std::move(finding));
    }
    std::stable_sort(
        findings.begin(), findings.end(),
        [](const dataset::Finding& a, const dataset::Finding& b) { return a.offset < b.offset; });
    std::string report;
    for (const dataset::Finding& finding : findings) {
        report += std::to_string(finding.offset.value_or(0)) + "\t" + finding.message + "\n";
    }
    return web::hand_over(report);
}

// Writes the demo's bytes of the typed (UTF-8) scroll text to `path`, as a
// scroll text file: the text as it is shown while typed, with the restart z
// implied at its end where it has none. Returns the number of bytes, or -1
// (zep_web_error says why).
EMSCRIPTEN_KEEPALIVE int zep_web_write_text(const char* typed, const char* path) {
    const std::vector<uint8_t> bytes = maker::shown_text_bytes(typed);
    return web::write_bytes(path, bytes) ? static_cast<int>(bytes.size()) : -1;
}

// The demo of `run` goes on with the scroll text file `name` of `directory`
// from its first byte, its letters, wave and speed as they are; its
// timeline keeps the swap, so that going back and on shows it again where
// it came. Returns 0, or -1 when the run is not going or the file is no text
// the demo can show (zep_web_error says why).
EMSCRIPTEN_KEEPALIVE int zep_web_swap_text(web::BrowserRun* run, const char* directory,
                                           const char* name) {
    try {
        if (run->timeline == nullptr) throw std::invalid_argument("the demo is not running");
        std::vector<uint8_t> text = web::load_text(directory, name);
        if (text.empty()) throw std::invalid_argument("no scroll text was named");
        run->timeline->swap_text(std::move(text));
    } catch (const std::exception& error) {
        web::refuse(error);
        return -1;
    }
    return 0;
}

}  // extern "C"
