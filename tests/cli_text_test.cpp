// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// The command-line texts written from CLI11 trees: the manual page writer on
// a small tree (what roff needs escaped, what is hidden, what is added from
// the tree and from the ManualText), and the folded lists of --help footers.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include <CLI/CLI.hpp>

#include "cli/manual_page.hpp"
#include "cli/program_text.hpp"

namespace {

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

class ManualPage : public ::testing::Test {
  protected:
    void SetUp() override {
        CLI::App* paint = app.add_subcommand("paint", ".dots \\ and a backslash");
        paint->add_option("--colour-name", colour, "The colour")->type_name("NAME")->required();
        paint->add_option("--count", count, "How many")->type_name("N")->capture_default_str();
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
    EXPECT_TRUE(contains(page, ".TH PAINTER 6 ")) << page;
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
    EXPECT_TRUE(contains(page, "\n\\&.dots \\e and a backslash.\n")) << page;
    EXPECT_TRUE(contains(page, "\n\\&'Second, quoted.\n")) << page;
    // Every line that starts with a control character is one of the
    // requests the writer means.
    std::istringstream lines(page);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.empty() || (line[0] != '.' && line[0] != '\'')) continue;
        const std::string request = line.substr(0, line.find(' '));
        EXPECT_TRUE(request == ".TH" || request == ".SH" || request == ".SS" || request == ".TP" ||
                    request == ".PP" || request == ".br" || request == ".\\\"")
            << line;
    }
}

TEST(HelpSection, FoldsEachTextBesideItsTermOrBelowALongOne) {
    const std::string folded =
        cli::help_section("Keys", {{"Esc", "End."},
                                   {"F11 or Alt+Enter", "Toggle."},
                                   {"F12",
                                    "Save the picture on the screen as zep-NNNN.png in the current "
                                    "directory (window)."}});
    EXPECT_EQ(folded,
              "Keys:\n"
              "  Esc           End.\n"
              "  F11 or Alt+Enter\n"
              "                Toggle.\n"
              "  F12           Save the picture on the screen as zep-NNNN.png in the current\n"
              "                directory (window).\n");
}

}  // namespace
