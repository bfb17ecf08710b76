// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// zeptool's data commands: font build/sheet, logo encode/decode/generate,
// sine, check, text and data. Each command reads all its input and builds
// all its output in memory first, and writes files only at the end, through
// temporary names; every failure becomes one line naming the file and the
// problem (status 2 for bad input, 1 for output that cannot be written).
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "cli/build_info.hpp"
#include "commands.hpp"
#include "dataset/data_check.hpp"
#include "dataset/font_source.hpp"
#include "dataset/logo_codec.hpp"
#include "dataset/rotation_file.hpp"
#include "dataset/scroll_text_check.hpp"
#include "demo/scroller/scroll_text.hpp"
#include "errors/errors.hpp"
#include "files/file_set.hpp"
#include "files/quoted_text.hpp"
#include "files/read_file.hpp"
#include "formats/data_files.hpp"
#include "maker/logo_word.hpp"
#include "run/data_directory.hpp"
#include "tools/default_data.hpp"
#include "tools/font_input.hpp"
#include "tools/font_sheet.hpp"
#include "tools/logo_icon.hpp"
#include "tools/png_io.hpp"
#include "tools/scroll_text_listing.hpp"

namespace zeptool {

using namespace dataset;
using namespace tools;

namespace {

// The exit status of a check that ran to its end and found something. It is handed back through
// the caller's status variable, not thrown, because the command itself did not fail.
constexpr int STATUS_FINDINGS = 1;

// Copies the file's bytes one to one into a string, with no conversion of line ends or encoding on
// the way.
std::string source_text(const std::filesystem::path& path) {
    const files::Bytes bytes = files::read_file(path);
    return std::string(bytes.begin(), bytes.end());
}

// Empty text skips the write but still reaches the flush. The flush matters because stdout is
// buffered: on a full disk, fwrite can accept every byte and the error shows up just here. Without
// it the command could end as a success with its output lost.
void write_stdout(std::string_view text) {
    if (!text.empty() && std::fwrite(text.data(), 1, text.size(), stdout) != text.size()) {
        throw errors::OutputError("standard output: cannot write");
    }
    if (std::fflush(stdout) != 0) throw errors::OutputError("standard output: cannot write");
}

// CLI11 keeps references to the option variables and fills them while parsing, after this function
// has returned. The options therefore live in shared_ptr objects, which the callbacks capture by
// value to keep them alive. Locals captured by reference would dangle. The logo and data commands
// follow the same pattern.
void add_font_commands(CLI::App& app) {
    CLI::App* font =
        app.add_subcommand("font", "Make and look at vector fonts (ZEP.QX1): build, sheet");
    // Exactly one subcommand must follow, so a bare "zeptool font" is a usage error and not a
    // silent success.
    font->require_subcommand(1);

    struct BuildOptions {
        std::string source;
        std::string output;
    };
    auto build_options = std::make_shared<BuildOptions>();
    CLI::App* build = font->add_subcommand(
        "build", "Compile a font source into ZEP.QX1 (the user guide, " +
                     std::string(cli::INSTALLED_GUIDE) + ", describes its text format)");
    build->add_option("SRC", build_options->source, "Font source (.zft)")
        ->type_name("")
        ->required();
    build->add_option("-o,--output", build_options->output, "The ZEP.QX1 to write")
        ->type_name("FILE")
        ->required();
    // The source is parsed and compiled completely before the write begins, so an error in it
    // leaves an existing output file as it was. The path goes to the parser next to the text,
    // since the text alone does not say which file it came from.
    build->callback([build_options] {
        const FontDesign font =
            parse_font_source(source_text(build_options->source), build_options->source);
        files::write_file_atomically(build_options->output, font_file_bytes(font));
    });

    // Holds the renderer's own SheetOptions, so --tilt and --scale are parsed straight into what
    // font_sheet_png takes. When either is left out, the default set in SheetOptions stands.
    struct SheetCommand {
        std::string file;
        std::string output;
        SheetOptions options;
    };
    auto sheet_options = std::make_shared<SheetCommand>();
    CLI::App* sheet = font->add_subcommand(
        "sheet",
        "Draw all 64 glyphs with the demo's own renderer, upright and at a tilt, as a PNG");
    sheet
        ->add_option("FILE", sheet_options->file,
                     "ZEP.QX1 or font source (.zft); the default font if left out")
        ->type_name("");
    sheet->add_option("-o,--output", sheet_options->output, "The PNG to write")
        ->type_name("OUT.png")
        ->required();
    // The range is checked during parsing, before the callback runs. The validator's description
    // is blanked because CLI11 would otherwise add its own range text to the help, where the
    // option's text already gives the limits. The other ranged options do the same.
    sheet
        ->add_option(
            "--tilt", sheet_options->options.tilt,
            "Lean of the right-hand glyphs in degrees, -359 to 359 (the scroller leans -27 "
            "to 28)")
        ->type_name("DEGREES")
        ->check(CLI::Range(-359, 359).description(""));
    sheet->add_option("--scale", sheet_options->options.scale, "Pixel size in the PNG, 1 to 8")
        ->type_name("N")
        ->check(CLI::Range(1, 8).description(""));
    sheet->callback([sheet_options] {
        // FILE is optional, and an empty name is passed on as it is: read_font makes the choice
        // between the default font and a file.
        const files::Bytes font = read_font(sheet_options->file);
        // A copy, so that the title can be added without changing the options shared with the
        // parser.
        SheetOptions options = sheet_options->options;
        // The title takes the last part of the path: "fonts/a.zft" is titled "a.zft".
        options.title = sheet_options->file.empty()
                            ? std::string("the default font")
                            : std::filesystem::path(sheet_options->file).filename().string();
        files::write_file_atomically(sheet_options->output, font_sheet_png(font, options));
    });
}

// encode and decode are opposites: one turns four PNG pictures into the four logo data files, the
// other turns the files back into pictures. generate draws pictures as PNG files and not as data
// files, so its output still has to go through encode. icon works on a single picture.
void add_logo_commands(CLI::App& app) {
    CLI::App* logo = app.add_subcommand(
        "logo", "Make and unpack logo frames (ZEP.QX3 to ZEP.QX6): encode, decode, generate, icon");
    logo->require_subcommand(1);

    struct EncodeOptions {
        std::vector<std::string> pictures;
        std::string output;
        bool nearest = false;
    };
    auto encode_options = std::make_shared<EncodeOptions>();
    CLI::App* encode = logo->add_subcommand(
        "encode",
        "Encode four 320x200 pictures in the 16 default colours as ZEP.QX3 to ZEP.QX6 in DIR");
    // Exactly LOGO_FRAMES names are accepted, which keeps the index into DATA_FILE_NAMES in the
    // callback within the logo files. Their order on the command line decides which frame each one
    // becomes.
    encode
        ->add_option("F0.png F1.png F2.png F3.png", encode_options->pictures,
                     "The resting frame and the three frames of the glint")
        ->type_name("")
        ->required()
        ->expected(formats::LOGO_FRAMES);
    encode->add_option("-o,--output", encode_options->output, "Directory to write into")
        ->type_name("DIR")
        ->required();
    encode->add_flag("--nearest", encode_options->nearest,
                     "Map colours outside the palette to the closest palette colour");
    encode->callback([encode_options] {
        std::vector<files::OutputFile> files;
        for (size_t frame = 0; frame < encode_options->pictures.size(); ++frame) {
            const std::string& name = encode_options->pictures[frame];
            const pc::Picture picture = picture_from_image(read_png(name, LOGO_PICTURE_SIZE),
                                                           encode_options->nearest, name);
            // The first two data file names belong to the font and the rotation table, so the logo
            // frames start at index 2: frame 0 becomes ZEP.QX3 and frame 3 becomes ZEP.QX6.
            files.push_back({std::filesystem::path(encode_options->output) /
                                 formats::DATA_FILE_NAMES[2 + frame],
                             encode_logo(planes_from_picture(picture))});
        }
        // Reached when all the pictures have been read and encoded, so a bad fourth picture means
        // that none of the files is written.
        files::write_files_atomically(files);
    });

    struct DecodeOptions {
        std::string directory;
        std::string prefix;
    };
    auto decode_options = std::make_shared<DecodeOptions>();
    CLI::App* decode = logo->add_subcommand(
        "decode",
        "Unpack ZEP.QX3 to ZEP.QX6 of DIR as the demo does into PREFIX0.png .. PREFIX3.png");
    decode->add_option("DIR", decode_options->directory, "Directory with the logo files")
        ->type_name("")
        ->required();
    decode
        ->add_option("-o,--output", decode_options->prefix,
                     "Start of the PNG names: PREFIX0.png to PREFIX3.png")
        ->type_name("PREFIX")
        ->required();
    decode->callback([decode_options] {
        // Checked first, so that a wrong directory is reported as such and not as a missing
        // ZEP.QX3 inside it.
        run::require_data_directory(decode_options->directory);
        std::vector<files::OutputFile> files;
        for (int frame = 0; frame < formats::LOGO_FRAMES; ++frame) {
            const std::string_view name = formats::DATA_FILE_NAMES[static_cast<size_t>(2 + frame)];
            const auto decoding = decode_logo_as_demo(decode_options->directory, name);
            // An empty result stands for a file that is not there. The first one missing ends the
            // command, before any picture is written.
            if (!decoding) {
                throw errors::InputError(
                    files::quoted_text(
                        (std::filesystem::path(decode_options->directory) / name).string()) +
                    ": no such file");
            }
            // The prefix is joined as plain text, not as a path: "out/logo" gives out/logo0.png
            // and "out/" gives out/0.png, but "out" gives out0.png next to a directory of that
            // name.
            files.push_back({decode_options->prefix + std::to_string(frame) + ".png",
                             encode_picture_png(picture_from_planes(decoding->planes))});
        }
        files::write_files_atomically(files);
    });

    // The word starts out as the built-in one, so leaving out --word draws zep's own logo.
    // capture_default_str below copies this value into the help, so it has to be set before the
    // option is added.
    struct GenerateOptions {
        std::string directory;
        std::string word{maker::BUILTIN_LOGO_WORD};
    };
    auto generate_options = std::make_shared<GenerateOptions>();
    CLI::App* generate = logo->add_subcommand(
        "generate",
        "Draw the four logo pictures of a word as logo0.png .. logo3.png in DIR (zep's own "
        "for the built-in word)");
    generate->add_option("-o,--output", generate_options->directory, "Directory to write into")
        ->type_name("DIR")
        ->required();
    generate
        ->add_option("--word", generate_options->word,
                     "The word the logo shows: up to 10 capitals, digits, spaces and ! - . ? + "
                     "(small letters are drawn as capitals)")
        ->type_name("WORD")
        ->capture_default_str();
    generate->callback([generate_options] {
        std::vector<files::OutputFile> files;
        // The parser puts no check on the word, so it arrives here as typed, and logo_frames is
        // the first to look at its characters and length. It runs before any file is written.
        const auto frames = maker::logo_frames(generate_options->word);
        for (size_t frame = 0; frame < frames.size(); ++frame) {
            files.push_back(
                {std::filesystem::path(generate_options->directory) / DEFAULT_LOGO_NAMES[frame],
                 encode_picture_png(frames[frame])});
        }
        files::write_files_atomically(files);
    });

    struct IconOptions {
        std::string picture;
        std::string output;
        int size_px = DEFAULT_ICON_SIZE_PX;
    };
    auto icon_options = std::make_shared<IconOptions>();
    CLI::App* icon = logo->add_subcommand(
        "icon",
        "Draw zep's icon: the lettering of a logo picture on a black square, as a PNG or, named "
        ".svg, as an SVG that draws each of the logo's pixels as a rectangle");
    icon->add_option("PICTURE.png", icon_options->picture,
                     "A 320x200 logo picture in the 16 default colours; the default set's resting "
                     "frame if left out")
        ->type_name("");
    // The help text and the range check use the same two constants, so changing a limit updates
    // both.
    icon->add_option("--size", icon_options->size_px,
                     "The icon's width and height in pixels, " + std::to_string(MIN_ICON_SIZE_PX) +
                         " to " + std::to_string(MAX_ICON_SIZE_PX))
        ->type_name("N")
        ->check(CLI::Range(MIN_ICON_SIZE_PX, MAX_ICON_SIZE_PX).description(""))
        ->capture_default_str();
    icon->add_option("-o,--output", icon_options->output,
                     "The PNG to write, or the SVG when its name ends in .svg (--size is then "
                     "not used)")
        ->type_name("OUT.png|OUT.svg")
        ->required();
    icon->callback([icon_options] {
        const std::string& name = icon_options->picture;
        // Without a picture, frame 0 of the default set is used, the resting one. The false turns
        // off the mapping to the closest palette colour, which encode offers as --nearest and this
        // command does not.
        const pc::Picture picture =
            name.empty() ? default_logo_picture(0)
                         : picture_from_image(read_png(name, LOGO_PICTURE_SIZE), false, name);
        // The comparison is exact and respects case: "zep.svg" gives an SVG, while "zep.SVG" or a
        // name without an extension gives a PNG.
        const bool svg = std::filesystem::path(icon_options->output).extension() == ".svg";
        files::write_file_atomically(
            icon_options->output,
            svg ? logo_icon_svg(picture) : logo_icon_png(picture, icon_options->size_px));
    });
}

// status is captured by reference in the check callback, unlike the shared options, so the
// caller's variable must still exist when the command line is parsed.
void add_data_commands(CLI::App& app, int& status) {
    auto sine_output = std::make_shared<std::string>();
    CLI::App* sine = app.add_subcommand(
        "sine", "Write the rotation table ZEP.QX2: 1000 sin and 1000 cos of 0 to 359 degrees");
    sine->add_option("-o,--output", *sine_output, "The ZEP.QX2 to write")
        ->type_name("FILE")
        ->required();
    // The table depends on no input, so the output name is all this command needs.
    sine->callback(
        [sine_output] { files::write_file_atomically(*sine_output, rotation_file_bytes()); });

    auto check_directory = std::make_shared<std::string>(".");
    auto check_text = std::make_shared<std::string>();
    CLI::App* check = app.add_subcommand(
        "check",
        "Read a data set as the demo would and report what it would not show as meant "
        "(exit 0 when clean, 1 with findings)");
    check->add_option("DIR", *check_directory, "Directory with ZEP.QX1 to ZEP.QX6")
        ->type_name("")
        ->capture_default_str();
    check
        ->add_option("--text", *check_text,
                     "A scroll text file to check as well (as play and record --text take it)")
        ->type_name("FILE");
    // The data set's report is printed before the scroll text is read. If that file then cannot be
    // read, the report is already out and the exception ends the command without a summary line.
    check->callback([check_directory, check_text, &status] {
        run::require_data_directory(*check_directory);
        const auto reports = check_data_set(*check_directory);
        size_t findings = finding_count(reports);
        write_stdout(format_report(reports));
        if (!check_text->empty()) {
            const TextFileReport text = check_scroll_text_file(*check_text);
            // Both checks count towards one total: two findings in the data set and one in the
            // text end in "3 findings." and status 1.
            findings += text.findings;
            write_stdout(text.text);
        }
        const std::string clean = check_text->empty()
                                      ? "The data set is clean.\n"
                                      : "The data set and the scroll text are clean.\n";
        write_stdout(findings == 0 ? clean
                                   : std::to_string(findings) +
                                         (findings == 1 ? " finding.\n" : " findings.\n"));
        // Set last, after the summary has been written and flushed. If standard output fails, the
        // exception decides the exit status and this line is not reached.
        status = findings == 0 ? 0 : STATUS_FINDINGS;
    });

    auto raw = std::make_shared<bool>(false);
    CLI::App* text = app.add_subcommand(
        "text", "Print the built-in scroll text with its commands marked, or its raw bytes");
    text->add_flag("--raw", *raw, "The text's bytes as they are (code page 437, no NUL)");
    text->callback([raw] {
        auto bytes = demo::builtin_scroll_text();
        // Narrows the view by one without copying, so that the closing NUL is neither printed nor
        // listed. The test for emptiness must come first, because back() on an empty span is
        // undefined.
        if (!bytes.empty() && bytes.back() == 0) bytes = bytes.first(bytes.size() - 1);
        if (*raw) {
            // The size is passed explicitly, so the bytes are written by count and a zero among
            // them would not cut the output short.
            write_stdout({reinterpret_cast<const char*>(bytes.data()), bytes.size()});
        } else {
            write_stdout(format_scroll_text(bytes));
        }
    });

    auto data_directory = std::make_shared<std::string>();
    CLI::App* data =
        app.add_subcommand("data", "Write zep's default data set (ZEP.QX1 to ZEP.QX6) into DIR");
    data->add_option("-o,--output", *data_directory, "Directory to write into")
        ->type_name("DIR")
        ->required();
    auto data_force = std::make_shared<bool>(false);
    data->add_flag("--force", *data_force,
                   "Write even when the data set cannot fit into the free space left");
    data->callback([data_directory, data_force] {
        // The whole set is built in memory first, because the free space check needs the size of
        // each file.
        const std::vector<files::OutputFile> set = default_data_set(*data_directory);
        // The check comes before the first write, so a set that cannot fit is refused with the
        // directory untouched. --force skips this check alone; errors while writing are still
        // reported.
        if (!*data_force) files::require_free_space(*data_directory, files::file_sizes(set));
        files::write_files_atomically(set);
    });
}

}  // namespace

// Registers the commands and does none of their work: the callbacks run later, when CLI11 parses
// the command line. Only check assigns status, so for the other commands it keeps the value the
// caller gave it.
void add_tool_commands(CLI::App& app, int& status) {
    add_font_commands(app);
    add_logo_commands(app);
    add_data_commands(app, status);
}

}  // namespace zeptool
