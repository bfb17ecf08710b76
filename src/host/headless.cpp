/*
 * Runs the demo for a set number of frames by taking the place of its monitor. run_headless resets
 * the machine and the demo's state, puts the keys for frame 0 in the keyboard buffer, attaches a
 * HeadlessHost and calls the demo. From then on the demo drives the host: show_frame hands each
 * picture to the sink, then feeds the keys due for the next frame. After the last wanted frame it
 * throws pc::RunEnded, which unwinds the demo back into run_headless. The machine and the scroll
 * text outlive the run, so a run that has started detaches both before it leaves.
 */
#include "host/headless.hpp"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <stdexcept>
#include <string>

#include "driver/driver.hpp"
#include "pc/keyboard.hpp"
#include "pc/machine.hpp"
#include "scroller/scroll_text.hpp"

namespace host {

namespace {

uint16_t key_word_for_name(std::string_view name) {
    if (name == "+") return pc::KEY_PLUS;
    if (name == "-") return pc::KEY_MINUS;
    if (name.size() == 3 && std::tolower(static_cast<unsigned char>(name[0])) == 'e' &&
        std::tolower(static_cast<unsigned char>(name[1])) == 's' &&
        std::tolower(static_cast<unsigned char>(name[2])) == 'c') {
        return pc::KEY_ESC;
    }
    // Plus and minus also lie in this range, but they were matched above and got their own key
    // constants.
    if (name.size() == 1 && name[0] >= 0x20 && name[0] <= 0x7E) {
        return pc::key_word_for_char(name[0]);
    }
    throw std::invalid_argument("unknown key '" + std::string(name) +
                                "' (use +, -, esc or one printable character)");
}

// Feeds the scripted keys and hands each frame to the sink; ends the run
// once the last wanted frame has been captured.
class HeadlessHost final : public pc::Monitor {
public:
    HeadlessHost(const HeadlessRun& run, const FrameSink& on_frame)
        : run_(run), on_frame_(on_frame), keys_(run.keys) {
        // deliver_keys_for walks the keys once from front to back, so they must be in frame order.
        // The stable sort keeps keys for the same frame in script order.
        std::stable_sort(keys_.begin(), keys_.end(),
                         [](const ScriptedKey& a, const ScriptedKey& b) { return a.frame < b.frame; });
    }

    // Keys for frame `frame` enter the buffer; a full buffer drops them.
    void deliver_keys_for(int frame, pc::Keyboard& keyboard) {
        while (next_key_ < keys_.size() && keys_[next_key_].frame <= frame) {
            keyboard.push(keys_[next_key_].key_word);
            ++next_key_;
        }
    }

    void show_frame(const pc::Picture& picture, pc::Keyboard& keyboard) override {
        // Indexes start at 0. With run.frames = 2 the sink gets frames 0 and 1, and the second
        // call throws, so keys scripted for frame 2 or later are not delivered.
        const int index = captured_++;
        if (on_frame_) on_frame_(index, picture);
        if (captured_ >= run_.frames) throw pc::RunEnded{};
        deliver_keys_for(captured_, keyboard);
    }

    void console_output(std::string_view text) override {
        if (run_.console) {
            run_.console(text);
        } else {
            std::cout << text << std::flush;
        }
    }

    int captured() const { return captured_; }

private:
    // The run and the sink are borrowed and must outlive the host; the keys are copied because
    // they get sorted.
    const HeadlessRun& run_;
    const FrameSink& on_frame_;
    std::vector<ScriptedKey> keys_;
    size_t next_key_ = 0;
    int captured_ = 0;
};

}  // namespace

std::vector<ScriptedKey> parse_key_script(std::string_view script) {
    std::vector<ScriptedKey> keys;
    size_t at = 0;
    while (at < script.size()) {
        const size_t colon = script.find(':', at);
        if (colon == std::string_view::npos) {
            throw std::invalid_argument("key entry '" + std::string(script.substr(at)) +
                                        "' is not FRAME:KEY");
        }
        const std::string_view frame_text = script.substr(at, colon - at);
        // Nine digits at most keep the number within int, so std::stoi cannot throw here.
        if (frame_text.empty() || frame_text.size() > 9 ||
            !std::all_of(frame_text.begin(), frame_text.end(),
                         [](char c) { return c >= '0' && c <= '9'; })) {
            throw std::invalid_argument("key entry frame '" + std::string(frame_text) +
                                        "' is not a frame number");
        }
        const int frame = std::stoi(std::string(frame_text));
        // The key is one character (which may itself be ',' or ':'), or "esc".
        const size_t key_start = colon + 1;
        if (key_start >= script.size()) {
            throw std::invalid_argument("key entry '" + std::string(script.substr(at)) +
                                        "' has no key");
        }
        size_t key_end = key_start + 1;
        // The search for the separator starts after the key's first character, so a comma can be a
        // key: "5:,,6:+" gives a comma at frame 5 and a plus at frame 6.
        const size_t comma = script.find(',', key_start + 1);
        const size_t entry_end = comma == std::string_view::npos ? script.size() : comma;
        if (entry_end - key_start > 1) key_end = entry_end;
        keys.push_back({frame, key_word_for_name(script.substr(key_start, key_end - key_start))});
        if (key_end < script.size() && script[key_end] != ',') {
            throw std::invalid_argument("key entry '" + std::string(script.substr(at)) +
                                        "' is not FRAME:KEY");
        }
        // Steps over the comma. A trailing comma therefore just ends the loop.
        at = key_end + 1;
    }
    return keys;
}

std::vector<uint8_t> load_scroll_text_file(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) throw std::runtime_error("cannot read text file " + path.string());
    std::vector<uint8_t> text{std::istreambuf_iterator<char>(file),
                              std::istreambuf_iterator<char>()};
    if (file.bad()) throw std::runtime_error("cannot read text file " + path.string());
    if (!text.empty() && text.back() == 0) text.pop_back();
    if (text.empty() || text.back() != 'z') {
        throw std::invalid_argument("text file " + path.string() +
                                    " must end with the letter z, which restarts the text");
    }
    // One NUL was taken off above if the file had it, so the text ends with z and this NUL either
    // way.
    text.push_back(0);
    return text;
}

RunOutcome run_headless(const HeadlessRun& run, const FrameSink& on_frame) {
    RunOutcome outcome;
    if (run.frames <= 0) return outcome;
    pc::Machine& machine = pc::machine();
    machine.reset();
    machine.set_directory(run.data_dir);
    machine.set_clock(pc::ClockKind::Virtual);
    zep::reset_demo_state();
    if (run.text) zep::set_scroll_text(run.text->data());

    HeadlessHost host(run, on_frame);
    // show_frame first delivers keys for frame 1, so those for frame 0 have to go in here.
    host.deliver_keys_for(0, machine.keyboard);
    machine.attach_monitor(&host);
    try {
        outcome.exit_status = zep::run_demo();
        outcome.demo_ended = true;
    } catch (const pc::RunEnded&) {
        outcome.demo_ended = false;
    } catch (...) {
        // The host is a local object, so the machine must let go of it before the exception leaves
        // this function.
        machine.attach_monitor(nullptr);
        zep::set_scroll_text(nullptr);
        throw;
    }
    machine.attach_monitor(nullptr);
    zep::set_scroll_text(nullptr);
    outcome.frames_captured = host.captured();
    return outcome;
}

}  // namespace host
