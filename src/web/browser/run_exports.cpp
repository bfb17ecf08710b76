// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers
//
// The module's entry points that run the demo: a run on the page (paced to
// its refreshes, or the test entry's unpaced run), an export's headless run
// that hands the page each frame of the file, and one that makes a GIF as
// zeptool makes one (picture/gif_frame, picture/gif_bytes).
#include <emscripten.h>

#include <cmath>
#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "demo/driver/demo.hpp"
#include "pc/machine.hpp"
#include "picture/frame_map.hpp"
#include "picture/frame_resampler.hpp"
#include "picture/gif_bytes.hpp"
#include "picture/gif_frame.hpp"
#include "run/demo_timeline.hpp"
#include "run/key_script.hpp"
#include "run/session.hpp"
#include "web/browser/browser_page.hpp"
#include "web/browser/module_calls.hpp"
#include "web/browser/page_codes.hpp"
#include "web/export_monitor.hpp"
#include "web/page_run.hpp"

namespace {

// An export's frames a second, which the page chooses: far above any
// display's, and small enough for the resampler's exact times.
constexpr int64_t MAX_FPS = 1000;

// The page's side of an export: each frame, awaited, so that the page can
// encode it and show its progress; a false answer cancels.
// (No picture, rgba null, for an export whose file the module makes.)
EM_ASYNC_JS(int, zep_page_export_frame, (const uint8_t* rgba, size_t bytes, double index), {
    const picture = rgba ? HEAPU8.subarray(rgba, rgba + bytes) : null;
    return (await Module.zepExport.frame(picture, index)) ? 1 : 0;
});

class PageExportSink final : public web::ExportSink {
  public:
    bool take(const web::RgbaPicture& picture, uint64_t index) override {
        return zep_page_export_frame(reinterpret_cast<const uint8_t*>(picture.data()),
                                     sizeof picture, static_cast<double>(index)) != 0;
    }
};

// A GIF export: the page is told of each frame (no picture: the GIF is made
// here), for its progress and its Cancel.
class GifExportSink final : public web::ExportSink {
  public:
    explicit GifExportSink(picture::Scale scale)
        : map_(pc::SCREEN_WIDTH * scale.x, pc::SCREEN_HEIGHT * scale.y),
          sequence_([this](picture::GifFrame frame) {
              picture::append_gif_frame(bytes_, picture::gif_frame_image(map_, frame));
          }) {
        picture::append_gif_start(bytes_, map_.width(), map_.height(),
                                  picture::gif_aspect_byte(scale));
    }

    // Every frame of the demo, never resampled.
    bool take(const web::RgbaPicture&, uint64_t) override { return false; }

    bool take_demo_frame(const pc::Picture& picture, uint64_t index, web::RgbaPicture&) override {
        const auto frame = static_cast<int64_t>(index);
        if (frame % picture::GIF_DEFAULT_FRAME_STEP == 0) sequence_.add(picture, frame);
        return zep_page_export_frame(nullptr, 0, static_cast<double>(index)) != 0;
    }

    // The GIF's bytes, ended after `frames` frames of the demo.
    const std::vector<uint8_t>& finish(uint64_t frames) {
        sequence_.finish(static_cast<int64_t>(frames));
        picture::append_gif_end(bytes_);
        return bytes_;
    }

  private:
    picture::FrameMap map_;
    std::vector<uint8_t> bytes_;
    picture::GifSequence sequence_;
};

// The page's link: one for the module's life, its picture buffer too big
// for the stack.
web::BrowserPage& browser_page() {
    static const std::unique_ptr<web::BrowserPage> page = std::make_unique<web::BrowserPage>();
    return *page;
}

std::optional<std::vector<uint8_t>> text_of(const char* directory, const char* name) {
    if (*name == '\0') return std::nullopt;
    return web::load_text(directory, name);
}

}  // namespace

extern "C" {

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
        run.text = text_of(text_dir, text_name);
        run.monitor.keys = run::parse_key_script(key_script);
        if (frames < 0) throw std::invalid_argument("the number of frames must not be negative");
    } catch (const std::exception& error) {
        web::refuse(error);
        return web::RUN_REFUSED;
    }
    run.monitor.frames = frames;
    run.running = [](run::DemoTimeline* timeline) { web::page_run() = timeline; };
    const web::PageRunOutcome outcome = web::run_in_page(browser_page(), run);
    return outcome.demo_ended ? outcome.exit_status : web::RUN_STOPPED;
}

// Runs the demo headless for an export, as zep_web_run's test entry does
// (the same data, text and key script), handing the page each frame of the
// file through Module.zepExport.frame: every frame of the demo when `fps`
// is 0, else resampled to `fps` with `pacing` 0 drop or 1 blend, as
// `zeptool record --fps --resample` resamples. No other run may be going.
// Returns the number of file frames handed over, or RUN_REFUSED.
EMSCRIPTEN_KEEPALIVE int zep_web_export(const char* data_dir, const char* text_dir,
                                        const char* text_name, int frames, const char* key_script,
                                        double fps, int pacing) {
    web::ExportOptions options;
    run::RunSetup setup{data_dir, std::nullopt, pc::ClockKind::Virtual};
    try {
        setup.text = text_of(text_dir, text_name);
        options.keys = run::parse_key_script(key_script);
        if (frames <= 0) throw std::invalid_argument("the number of frames must be above 0");
        if (fps < 0) throw std::invalid_argument("the frame rate must not be negative");
        if (fps > 0) {
            const double thousandths = std::round(fps * picture::FPS_UNITS);
            if (!(thousandths >= 1 && thousandths <= MAX_FPS * picture::FPS_UNITS)) {
                throw std::invalid_argument("the frame rate must be at least 0.001 and at most " +
                                            std::to_string(MAX_FPS));
            }
            options.file_rate =
                picture::frame_rate_of_thousandths(static_cast<int64_t>(thousandths));
        }
    } catch (const std::exception& error) {
        web::refuse(error);
        return web::RUN_REFUSED;
    }
    options.demo_frames = frames;
    options.resample = pacing == 1 ? picture::Resample::Blend : picture::Resample::Drop;
    PageExportSink sink;
    web::ExportMonitor monitor(sink, options);
    run::run_demo(setup, monitor, [&](demo::Demo& demo) {
        monitor.deliver_scripted_keys(0, demo.machine.keyboard);
    });
    monitor.finish();
    return static_cast<int>(monitor.file_frames());
}

// Runs the demo headless as zep_web_export does for every frame of the
// demo, and writes the animated GIF that `zeptool record` writes of it at
// `across` x `down` to `path`. Returns the number of the demo's frames, or
// RUN_REFUSED.
EMSCRIPTEN_KEEPALIVE int zep_web_export_gif(const char* data_dir, const char* text_dir,
                                            const char* text_name, int frames,
                                            const char* key_script, int across, int down,
                                            const char* path) {
    web::ExportOptions options;
    run::RunSetup setup{data_dir, std::nullopt, pc::ClockKind::Virtual};
    try {
        setup.text = text_of(text_dir, text_name);
        options.keys = run::parse_key_script(key_script);
        if (frames <= 0) throw std::invalid_argument("the number of frames must be above 0");
        if (across <= 0 || down <= 0) throw std::invalid_argument("the scale must be above 0");
    } catch (const std::exception& error) {
        web::refuse(error);
        return web::RUN_REFUSED;
    }
    options.demo_frames = frames;
    GifExportSink sink({across, down});
    web::ExportMonitor monitor(sink, options);
    run::run_demo(setup, monitor, [&](demo::Demo& demo) {
        monitor.deliver_scripted_keys(0, demo.machine.keyboard);
    });
    if (monitor.cancelled() || monitor.file_frames() == 0) {
        return static_cast<int>(monitor.file_frames());
    }
    if (!web::write_bytes(path, sink.finish(monitor.file_frames()))) return web::RUN_REFUSED;
    return static_cast<int>(monitor.file_frames());
}

}  // extern "C"
