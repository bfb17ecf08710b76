// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// Command arguments: any words as zeptool's command line, parsed by the very
// commands zeptool registers (with their actions taken out, so that nothing
// is run or written), and each word given to the parsers behind the
// options: key scripts, scales, numbered names and GIF rates.
//
// Input: the words, each ended by a NUL byte.
//
// Checked: every refusal is one safe line once zeptool prints it, and the
// parsers' own messages already are, whatever the words hold.
#include <CLI/CLI.hpp>

#include <charconv>
#include <cstdint>
#include <string>
#include <vector>

#include "errors/errors.hpp"
#include "files/quoted_text.hpp"
#include "picture/picture_scale.hpp"
#include "record/gif_timing.hpp"
#include "record/number_pattern.hpp"
#include "run/key_script.hpp"
#include "target_support.hpp"
#include "zeptool/commands.hpp"

namespace {

constexpr size_t MAX_WORDS = 64;

// Thrown once the words are parsed and checked, before any command's action
// would run: CLI11 runs the top level's parse-complete callback first.
struct Parsed {};

// zeptool's commands, made once: CLI11 clears what a parse left before the
// next one.
CLI::App& zeptool_commands() {
    static int status = 0;
    static CLI::App app{"zeptool"};
    static const bool registered = [] {
        app.require_subcommand(1);
        zeptool::add_record_commands(app, status);
        zeptool::add_play_command(app, status);
        zeptool::add_tool_commands(app, status);
        app.parse_complete_callback([] { throw Parsed{}; });
        return true;
    }();
    (void)registered;
    return app;
}

template <typename Parse>
void parse_safely(Parse parse) {
    try {
        parse();
    } catch (const errors::InputError& error) {
        fuzz::require_one_line(error.what());
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::reset_state();
    std::vector<std::string> words{"zeptool"};
    const std::string_view input = fuzz::as_text({data, size});
    for (size_t start = 0; start < input.size() && words.size() < MAX_WORDS;) {
        const size_t end = std::min(input.find('\0', start), input.size());
        words.emplace_back(input.substr(start, end - start));
        start = end + 1;
    }

    for (size_t i = 1; i < words.size(); ++i) {
        const std::string& word = words[i];
        parse_safely([&] { (void)run::parse_key_script(word); });
        parse_safely([&] { (void)picture::parse_scale(word); });
        parse_safely([&] { (void)record::parse_number_pattern(word); });
        parse_safely([&] {
            double fps = 0;
            const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), fps);
            if (error == std::errc{}) (void)record::GifTiming(fps);
        });
    }

    CLI::App& app = zeptool_commands();
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    try {
        app.parse(static_cast<int>(argv.size()), argv.data());
    } catch (const Parsed&) {
    } catch (const CLI::ParseError& error) {
        fuzz::require_one_line(files::one_line(error.what()));
    }
    return 0;
}
