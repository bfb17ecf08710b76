// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// The command-line texts written from CLI11 trees: the manual page writer on
// a small tree (what roff needs escaped, what is hidden, what is added from
// the tree and from the ManualText), and the folded lists of --help footers.
#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <string>

#include <CLI/CLI.hpp>

#include "cli/build_info.hpp"
#include "cli/help_formatter.hpp"
#include "cli/manual_page.hpp"
#include "cli/program_text.hpp"

namespace {

// Manual pages are checked by fragments, the folded help list as a whole. The fixture builds a
// fresh command tree and ManualText before each page test, and both tests render the same pair
// through cli::manual_page: one checks what is listed or hidden, the other that text cannot act as
// roff. The folding test needs no tree.
bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

class ManualPage : public ::testing::Test {
  protected:
    void SetUp() override {
        CLI::App* paint = app.add_subcommand("paint", ".dots \\ and a backslash");
        paint->add_option("--colour-name", colour, "The colour")->type_name("NAME")->required();
        // capture_default_str reads count at this moment, so the member's 7 becomes the default
        // that the page must name.
        paint->add_option("--count", count, "How many")->type_name("N")->capture_default_str();
        // In CLI11 an empty group name hides an option or subcommand from help; the page has to
        // leave both out too.
        paint->add_option("--secret", secret, "Not for users")->group("");
        paint->add_option("PICTURE", picture, "The picture")->type_name("");
        app.add_subcommand("ghost", "Not for users")->group("");
        text.section = 6;
        text.summary = "a tree to test with";
        text.description = {"First paragraph.", "'Second, quoted."};
        text.exit_statuses = {{"3", "Ended early."}};
    }
    CLI::App app{"A test program", "painter"};
    std::string colour, secret, picture;
    int count = 7;
    cli::ManualText text;
};

TEST_F(ManualPage, NamesEveryVisibleOptionWithItsTypeRequirementAndDefault) {
    const std::string page = cli::manual_page(app, text);
    // Dated by the release (debian/changelog), the same in every build.
    EXPECT_TRUE(std::regex_match(std::string(cli::RELEASE_DATE),
                                 std::regex("20[0-9][0-9]-[01][0-9]-[0-3][0-9]")))
        << cli::RELEASE_DATE;
    EXPECT_TRUE(contains(page, ".TH PAINTER 6 \"" + std::string(cli::RELEASE_DATE) + "\" "))
        << page;
    EXPECT_TRUE(contains(page, ".SH NAME\npainter \\- a tree to test with\n")) << page;
    EXPECT_TRUE(contains(page, "\\fBpainter paint\\fR [\\fIOPTIONS\\fR] [\\fIPICTURE\\fR]\n"))
        << page;
    EXPECT_TRUE(
        contains(page, ".TP\n\\fB\\-\\-colour\\-name\\fR \\fINAME\\fR\nThe colour. Required.\n"))
        << page;
    EXPECT_TRUE(contains(page, ".TP\n\\fB\\-\\-count\\fR \\fIN\\fR\nHow many. Default: 7.\n"))
        << page;
    EXPECT_TRUE(contains(page, ".TP\n\\fIPICTURE\\fR\nThe picture.\n")) << page;
    EXPECT_TRUE(contains(page, ".SH EXIT STATUS\n.TP\n\\fB3\\fR\nEnded early.\n")) << page;
    EXPECT_FALSE(contains(page, "secret")) << page;
    EXPECT_FALSE(contains(page, "ghost")) << page;
}

TEST_F(ManualPage, TextNeverStartsARoffRequestOrEscape) {
    const std::string page = cli::manual_page(app, text);
    // The zero-width \& keeps the dot from being first on its line, and \e prints a backslash.
    EXPECT_TRUE(contains(page, "\n\\&.dots \\e and a backslash.\n")) << page;
    EXPECT_TRUE(contains(page, "\n\\&'Second, quoted.\n")) << page;
    // Every line that starts with a control character is one of the
    // requests the writer means.
    std::istringstream lines(page);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.empty() || (line[0] != '.' && line[0] != '\'')) continue;
        // A request without arguments has no space: find gives npos and substr keeps the whole
        // line.
        const std::string request = line.substr(0, line.find(' '));
        EXPECT_TRUE(request == ".TH" || request == ".SH" || request == ".SS" || request == ".TP" ||
                    request == ".PP" || request == ".br" || request == ".\\\"")
            << line;
    }
}

TEST(HelpSection, FoldsEachTextBesideItsTermOrBelowALongOne) {
    const std::string folded =
        cli::help_section("Keys",
                          {{"Esc", "End."},
                           {"F11 or Alt+Enter", "Toggle."},
                           {"F12",
                            "Save the picture on the screen as zep-NNNN.png in the current "
                            "directory (window)."}},
                          79);
    EXPECT_EQ(folded,
              "Keys:\n"
              "  Esc           End.\n"
              "  F11 or Alt+Enter\n"
              "                Toggle.\n"
              "  F12           Save the picture on the screen as zep-NNNN.png in the current\n"
              "                directory (window).\n");
}

TEST(HelpWidth, IsTheTerminalsLessOneElseColumnsElse79AndNeverBelow40) {
    struct Case {
        size_t terminal_columns;
        const char* columns_variable;
        size_t width;
    };
    const Case cases[] = {
        {120, nullptr, 119}, {120, "60", 119}, {0, "100", 99},    {0, nullptr, 79}, {0, "wide", 79},
        {0, "100x", 79},     {0, "0", 79},     {20, nullptr, 40}, {0, "12", 40},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(cli::help_width_chars(c.terminal_columns, c.columns_variable), c.width)
            << c.terminal_columns << " " << (c.columns_variable ? c.columns_variable : "unset");
    }
}

// The text an entry of `help` gives beside and below the line that starts
// with `name`: its words from `column` on, on that line and on the lines
// below indented that far, joined by spaces.
std::string entry_text(const std::string& help, const std::string& name, size_t column) {
    std::istringstream lines(help);
    std::string line, text;
    bool inside = false;
    while (std::getline(lines, line)) {
        const bool continued =
            inside && line.size() > column && line.find_first_not_of(' ') == column;
        if (!inside && line.rfind(name, 0) == 0) {
            inside = true;
            if (line.size() > column && line.find_first_not_of(' ', name.size()) == column) {
                text = line.substr(column);
            }
        } else if (continued) {
            text += (text.empty() ? "" : " ") + line.substr(column);
        } else if (inside) {
            break;
        }
    }
    return text;
}

// An option's and a command's texts folded beside their names, under a
// name that reaches the text's column, and a footer's long line at its
// indent, where CLI11 alone writes each on one line.
TEST(HelpFormatter, FoldsEveryTextToTheWidth) {
    constexpr size_t WIDTH = 50;
    const std::string colour_text =
        "The colour of the letters, one of the sixteen colours of the palette by its number";
    const std::string paint_text = "Paint the picture with every colour there is, one by one";
    CLI::App app{"A program to test the help with, whose description is longer than a line",
                 "tester"};
    app.formatter(std::make_shared<cli::HelpFormatter>(WIDTH));
    std::string value;
    app.add_option("--colour", value, colour_text);
    app.add_option("--a-very-long-option-name-indeed", value, "Short.");
    CLI::App* paint = app.add_subcommand("paint", paint_text);
    paint->add_option("--brush", value, "The brush to paint with, by the name the painter gave it");
    app.footer("Short line.\n  An indented footer line that is far longer than the width allows.");
    const std::string help = app.help();

    // Every command's help too, indented within --help-all.
    const std::string help_all = app.help("", CLI::AppFormatMode::All);
    EXPECT_NE(help_all.find("--brush"), std::string::npos) << help_all;
    for (const std::string* text : {&help, &help_all}) {
        std::istringstream lines(*text);
        std::string line;
        while (std::getline(lines, line)) EXPECT_LE(line.size(), WIDTH) << line << "\n" << *text;
    }
    const size_t column = app.get_formatter()->get_column_width();
    EXPECT_EQ(entry_text(help, "  --colour TEXT", column), colour_text) << help;
    EXPECT_EQ(entry_text(help, "  paint", column), paint_text) << help;
    EXPECT_NE(help.find("  --a-very-long-option-name-indeed TEXT\n" + std::string(column, ' ') +
                        "Short.\n"),
              std::string::npos)
        << help;
    EXPECT_NE(help.find("Short line.\n  An indented footer line that is far longer than\n"
                        "  the width allows.\n"),
              std::string::npos)
        << help;
    EXPECT_NE(help.find("A program to test the help with, whose description\nis longer"),
              std::string::npos)
        << help;
}

}  // namespace
