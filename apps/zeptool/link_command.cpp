// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// zeptool link: a share link made from a scroll text file, a font and a
// logo word, as the page's Copy link makes it; the page, `zeptool play
// LINK` and `zeptool record --link` show it alike.
#include <cstdio>
#include <memory>
#include <string>

#include "commands.hpp"
#include "dataset/scroll_text_check.hpp"
#include "errors/errors.hpp"
#include "files/read_file.hpp"
#include "formats/scroll_text_format.hpp"
#include "maker/font_letters.hpp"
#include "maker/share_link.hpp"
#include "tools/default_data.hpp"
#include "tools/font_input.hpp"

namespace zeptool {

namespace {

// Registers the link command, whose options fill a LinkArgs that the callback hands to make_link.
// That function reads the named files, puts what was given into a maker::ShareLink and prints the
// page's address, a "#" and the encoded fragment as one line. An empty string here means that the
// option was not given. Input and output errors leave as exceptions, so `status` is set only when
// the link has been printed.
struct LinkArgs {
    std::string text;
    std::string font;
    std::string word;
    int speed = 5;
    std::string page;
};

int make_link(const LinkArgs& args) {
    maker::ShareLink link;
    if (!args.text.empty()) {
        files::Bytes bytes =
            files::read_file(args.text, {formats::MAX_TEXT_BYTES, "a scroll text"});
        // Drops one end mark, which the link does not need, as the text restarts after its last
        // byte anyway. A text ending in two marks keeps the first. The empty test must come first,
        // since back() on an empty vector is undefined.
        if (!bytes.empty() && bytes.back() == formats::TEXT_END) bytes.pop_back();
        link.text = dataset::scroll_text_as_utf8(bytes);
    }
    link.speed = args.speed;
    if (!args.font.empty()) {
        // Holds just the letters that differ from the default font. If there are none, the test
        // below treats --font as not given.
        link.letters =
            maker::changed_letters(tools::default_font_file(), tools::read_font(args.font));
    }
    if (!args.word.empty()) link.logo_word = args.word;
    // The speed does not count: --speed alone makes no link, as it always has a value and would
    // let every call through.
    if (!link.text && link.letters.empty() && !link.logo_word) {
        throw errors::InputError("a link needs at least one of --text, --font and --word");
    }
    // With no --page the result begins with the "#", ready to be put after an address.
    const std::string address = args.page + "#" + maker::share_fragment(link);
    if (std::printf("%s\n", address.c_str()) < 0 || std::fflush(stdout) != 0) {
        throw errors::OutputError("standard output: cannot write");
    }
    // A long link is still a success. The warning goes to standard error, so that standard output
    // holds the link alone when it is piped or captured.
    if (address.size() > maker::LONG_LINK_CHARS) {
        std::fprintf(stderr,
                     "zeptool: the link is %zu characters long: some programs cut links longer "
                     "than %zu; a shorter text makes a shorter link\n",
                     address.size(), maker::LONG_LINK_CHARS);
    }
    return 0;
}

}  // namespace

void add_link_command(CLI::App& app, int& status) {
    // Shared with the callback, which keeps the values alive after this function returns; the
    // options write into them during the parse.
    auto args = std::make_shared<LinkArgs>();
    CLI::App* command = app.add_subcommand(
        "link",
        "Make a share link of a text, a font and a logo word, as the page's Copy link does");
    command->footer(
        "The link plays in zep's page and in zeptool play LINK, and records with zeptool record "
        "--link LINK. It carries the text, the speed, the letters that differ from the built-in "
        "font and the logo's word; left out, each is the built-in one.");
    command
        ->add_option("--text", args->text,
                     "Scroll text file (its bytes, as --text of record takes them; a text that "
                     "does not end with z restarts after its last byte all the same)")
        ->type_name("FILE");
    command
        ->add_option("--font", args->font,
                     "Font: a source in the text format (.zft) or a ZEP.QX1; the link carries "
                     "the letters that differ from the built-in font")
        ->type_name("FILE");
    command
        ->add_option("--word", args->word,
                     "The logo's word: up to 10 capitals, digits, spaces and ! - . ? +")
        ->type_name("WORD");
    // capture_default_str takes the 5 that LinkArgs sets at this moment and shows it in the help.
    // The range is checked during the parse, so make_link gets a speed within the limits; the
    // empty description keeps the range's own text out of the help.
    command->add_option("--speed", args->speed, "The scroll speed the demo starts at")
        ->type_name("N")
        ->capture_default_str()
        ->check(CLI::Range(maker::MIN_LINK_SPEED, maker::MAX_LINK_SPEED).description(""));
    command
        ->add_option("--page", args->page,
                     "The page's address, put before the #; default: none, the link is the part "
                     "from the # on, to put after the page's address")
        ->type_name("URL");
    command->callback([args, &status] { status = make_link(*args); });
}

}  // namespace zeptool
