#include "support/recording.hpp"

#include "support/headless_on_demo.hpp"

namespace testing_support {

Recording record(const std::filesystem::path& data_dir, int frames,
                 const std::vector<run::ScriptedKey>& keys, const std::vector<uint8_t>* text) {
    Recording recording;
    run::HeadlessRun run;
    run.data_dir = data_dir;
    run.frames = frames;
    run.keys = keys;
    if (text != nullptr) {
        run.text = *text;
        if (run.text->empty() || run.text->back() != 0) run.text->push_back(0);
    }
    run.console = [&recording](std::string_view chunk) { recording.console += chunk; };
    recording.outcome = run_on_the_demo(run, [&recording](int, const pc::Picture& picture) {
        recording.frames.push_back(picture);
    });
    // Moving the text keeps its bytes where the demo under test reads them.
    recording.text = std::move(run.text);
    return recording;
}

}  // namespace testing_support
