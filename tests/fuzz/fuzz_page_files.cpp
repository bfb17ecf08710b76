// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// The web page's handling of a visitor's files, natively: the data files and
// scroll text a visitor drops onto the page are checked as the page checks
// them (dataset::check_data_set, run::load_scroll_text_file) and then shown
// by a run in the page (web::run_in_page), paced by its refreshes or
// unpaced to a frame, as the page's test entry does.
//
// Input parts: the settings (which of the six data files the visitor gave,
// a bit each; whether a scroll text was given; the run's frames, 0 for a
// paced run of a few refreshes; a key script's choice), then ZEP.QX1 ..
// ZEP.QX6 and the scroll text, each part taken when its bit is set.
//
// Checked: every line of the check's report and every refusal is one safe
// line; a text the page accepts ends with z and its NUL; an unpaced run the
// demo did not end shows exactly the frames asked for, and a paced one no
// more than its refreshes allow; every picture the page gets is whole.
#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "dataset/data_check.hpp"
#include "errors/errors.hpp"
#include "formats/data_files.hpp"
#include "run/key_script.hpp"
#include "run/scroll_text_file.hpp"
#include "target_support.hpp"
#include "web/page_run.hpp"

namespace {

constexpr double REFRESH_MS = 1000.0 / 60.0;
constexpr int MAX_UNPACED_FRAMES = 12;
// A paced run ends after this many refreshes.
constexpr int PACED_REFRESHES = 24;
constexpr const char* KEY_SCRIPTS[] = {"", "3:+,4:+", "2:esc", "1:-,5:x,7:esc"};

// A page with a steady 60 Hz display and no visitor at the keyboard.
class FuzzPage final : public web::PageLink {
  public:
    double next_refresh() override {
        ++refreshes;
        now_ms_ += REFRESH_MS;
        return now_ms_;
    }
    void take_turn() override { ++turns; }
    double now_ms() override { return now_ms_; }
    bool was_hidden() override { return false; }
    bool stop_requested() override { return paced && refreshes >= PACED_REFRESHES; }
    std::optional<uint16_t> take_key() override { return std::nullopt; }
    std::optional<web::PageCommand> take_command() override { return std::nullopt; }
    void present(const pc::Picture& picture) override {
        ++presents;
        for (const uint8_t pixel : picture) {
            if (pixel > 0x0F) fuzz::finding("the page got a pixel that is no colour index");
        }
    }
    void frame_shown(uint64_t count, int) override { frames = count; }
    void console_output(std::string_view) override {}
    void video_mode_restored() override {}
    void pause_changed(bool) override {}

    bool paced = false;
    int refreshes = 0;
    int turns = 0;
    int presents = 0;
    uint64_t frames = 0;

  private:
    double now_ms_ = 0;
};

void require_lines(const std::string& report) {
    size_t start = 0;
    while (start < report.size()) {
        size_t end = report.find('\n', start);
        if (end == std::string::npos) end = report.size();
        fuzz::require_one_line(std::string_view(report).substr(start, end - start));
        start = end + 1;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::reset_state();
    fuzz::empty_scratch_directory();
    const auto parts = fuzz::split_parts({data, size});
    const auto settings = parts[0];
    const uint8_t given = settings.empty() ? 0 : settings[0];
    const int frames = settings.size() > 1 ? settings[1] % (MAX_UNPACED_FRAMES + 1) : 1;
    const char* keys = KEY_SCRIPTS[settings.size() > 2 ? settings[2] % std::size(KEY_SCRIPTS) : 0];
    for (size_t file = 0; file < formats::DATA_FILE_NAMES.size(); ++file) {
        if ((given >> file & 1) != 0) {
            fuzz::write_scratch_file(formats::DATA_FILE_NAMES[file],
                                     fuzz::part_or_empty(parts, 1 + file));
        }
    }
    const bool text_given = (given & 0x40) != 0;
    if (text_given) fuzz::write_scratch_file("text.txt", fuzz::part_or_empty(parts, 7));

    // What the page shows the visitor about the files.
    require_lines(dataset::format_report(dataset::check_data_set(fuzz::scratch_directory())));
    web::PageRun run;
    run.data_dir = fuzz::scratch_directory();
    try {
        if (text_given) {
            run.text = run::load_scroll_text_file(fuzz::scratch_directory() / "text.txt");
            if (run.text->size() < 2 || run.text->back() != 0 ||
                (*run.text)[run.text->size() - 2] != 'z') {
                fuzz::finding("an accepted text does not end with z and its NUL");
            }
        }
        run.monitor.keys = run::parse_key_script(keys);
    } catch (const errors::InputError& error) {
        fuzz::require_one_line(error.what());
        return 0;
    }
    run.monitor.frames = frames;
    FuzzPage page;
    page.paced = frames == 0;
    fuzz::reset_state();
    const web::PageRunOutcome outcome = web::run_in_page(page, run);
    if (!outcome.demo_ended && frames > 0 &&
        outcome.frames_shown != static_cast<uint64_t>(frames)) {
        fuzz::finding("an unpaced run did not show the frames asked for");
    }
    if (page.paced && page.refreshes > PACED_REFRESHES + 1) {
        fuzz::finding("a paced run went on after the page asked it to end");
    }
    return 0;
}
