// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

#include "cli/manual_page.hpp"

#include <algorithm>
#include <cctype>
#include <sstream>

#include "cli/build_info.hpp"

namespace cli {

namespace {

// Text for roff: backslashes doubled as \e, a line never starting with a
// control character, hyphens in names as real minus signs.
std::string roff_text(std::string_view text) {
    std::string out;
    for (const char c : text) {
        if (c == '\\') {
            out += "\\e";
        } else {
            out += c;
        }
    }
    if (!out.empty() && (out.front() == '.' || out.front() == '\'')) out.insert(0, "\\&");
    return out;
}

std::string roff_name(std::string_view name) {
    std::string out;
    for (const char c : name) {
        if (c == '-') {
            out += "\\-";
        } else if (c == '\\') {
            out += "\\e";
        } else {
            out += c;
        }
    }
    return out;
}

std::string upper(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

bool visible(const CLI::Option* option) {
    return !option->get_group().empty();
}

std::vector<const CLI::Option*> named_options(const CLI::App& command) {
    return command.get_options(
        [](const CLI::Option* option) { return visible(option) && option->nonpositional(); });
}

std::vector<const CLI::Option*> positionals(const CLI::App& command) {
    return command.get_options([](const CLI::Option* option) {
        return visible(option) && !option->nonpositional() && option->get_positional();
    });
}

// "\fB\-o\fR, \fB\-\-output\fR \fIOUT\fR"
std::string option_heading(const CLI::Option& option) {
    std::vector<std::string> names;
    for (const std::string& name : option.get_snames()) names.push_back("-" + name);
    for (const std::string& name : option.get_lnames()) names.push_back("--" + name);
    std::string heading;
    for (const std::string& name : names) {
        if (!heading.empty()) heading += ", ";
        heading += "\\fB" + roff_name(name) + "\\fR";
    }
    if (option.get_type_size() != 0 && !option.get_type_name().empty()) {
        heading += " \\fI" + roff_name(option.get_type_name()) + "\\fR";
    }
    return heading;
}

// A description as a sentence of the page: ending with a full stop.
std::string sentence(std::string text) {
    if (!text.empty() && text.back() != '.') text += '.';
    return text;
}

std::string option_text(const CLI::Option& option) {
    std::string text = sentence(option.get_description());
    if (option.get_required()) text += " Required.";
    if (option.get_type_size() != 0 && !option.get_default_str().empty()) {
        text += " Default: " + option.get_default_str() + ".";
    }
    return roff_text(text);
}

void write_options(std::ostringstream& out, const std::vector<const CLI::Option*>& options) {
    for (const CLI::Option* option : options) {
        out << ".TP\n" << option_heading(*option) << '\n' << option_text(*option) << '\n';
    }
}

std::string synopsis(const CLI::App& command) {
    std::string line = "\\fB" + roff_name(command_path(command)) + "\\fR";
    if (!named_options(command).empty()) line += " [\\fIOPTIONS\\fR]";
    for (const CLI::Option* positional : positionals(command)) {
        const std::string name = roff_name(positional->get_name(true));
        line += positional->get_required() ? " \\fI" + name + "\\fR" : " [\\fI" + name + "\\fR]";
    }
    if (!command.get_subcommands([](const CLI::App* sub) { return !sub->get_group().empty(); })
             .empty()) {
        line += " \\fICOMMAND\\fR";
    }
    return line;
}

void write_items(std::ostringstream& out, std::string_view section, const std::vector<Item>& items,
                 bool bold_terms) {
    if (items.empty()) return;
    out << ".SH " << section << '\n';
    for (const Item& item : items) {
        out << ".TP\n"
            << (bold_terms ? "\\fB" + roff_name(item.term) + "\\fR" : roff_text(item.term)) << '\n'
            << roff_text(item.text) << '\n';
    }
}

}  // namespace

std::string command_path(const CLI::App& command) {
    std::string path = command.get_name();
    for (const CLI::App* parent = command.get_parent(); parent != nullptr;
         parent = parent->get_parent()) {
        path = parent->get_name() + " " + path;
    }
    return path;
}

std::vector<const CLI::App*> visible_commands(const CLI::App& app) {
    std::vector<const CLI::App*> commands;
    for (const CLI::App* sub :
         app.get_subcommands([](const CLI::App* sub) { return !sub->get_group().empty(); })) {
        commands.push_back(sub);
        for (const CLI::App* below : visible_commands(*sub)) commands.push_back(below);
    }
    return commands;
}

std::string manual_page(const CLI::App& app, const ManualText& text) {
    std::ostringstream out;
    const std::string name = app.get_name();
    out << ".\\\" Generated by zeptool manual from the programs' command-line trees; do not edit.\n"
        << ".TH " << upper(name) << ' ' << text.section << " \"" << RELEASE_DATE << "\" \"zep "
        << VERSION << "\" \"zep\"\n"
        << ".SH NAME\n"
        << roff_name(name) << " \\- " << roff_text(text.summary) << '\n'
        << ".SH SYNOPSIS\n";
    const std::vector<const CLI::App*> commands = visible_commands(app);
    if (commands.empty()) {
        out << synopsis(app) << '\n';
    } else {
        bool first = true;
        for (const CLI::App* command : commands) {
            if (!command->get_subcommands({}).empty()) continue;
            if (!first) out << ".br\n";
            out << synopsis(*command) << '\n';
            first = false;
        }
        for (const CLI::Option* option : named_options(app)) {
            out << ".br\n\\fB" << roff_name(name) << "\\fR " << option_heading(*option) << '\n';
        }
    }
    out << ".SH DESCRIPTION\n";
    for (size_t paragraph = 0; paragraph < text.description.size(); ++paragraph) {
        if (paragraph > 0) out << ".PP\n";
        out << roff_text(text.description[paragraph]) << '\n';
    }
    out << ".SH OPTIONS\n";
    write_options(out, named_options(app));
    if (!commands.empty()) {
        out << ".SH COMMANDS\n";
        for (const CLI::App* command : commands) {
            out << ".SS " << roff_name(command_path(*command)) << '\n'
                << synopsis(*command) << "\n.PP\n"
                << roff_text(sentence(command->get_description())) << '\n';
            for (const CLI::Option* positional : positionals(*command)) {
                out << ".TP\n\\fI" << roff_name(positional->get_name(true)) << "\\fR\n"
                    << option_text(*positional) << '\n';
            }
            // --help and --help-all are the same for every command: the
            // OPTIONS section describes them once.
            std::vector<const CLI::Option*> options = named_options(*command);
            options.erase(std::remove_if(options.begin(), options.end(),
                                         [&](const CLI::Option* option) {
                                             return option == command->get_help_ptr() ||
                                                    option == command->get_help_all_ptr();
                                         }),
                          options.end());
            write_options(out, options);
        }
    }
    write_items(out, "KEYS", text.keys, true);
    write_items(out, "FILES", text.files, true);
    write_items(out, "EXIT STATUS", text.exit_statuses, true);
    if (!text.examples.empty()) {
        out << ".SH EXAMPLES\n";
        for (const Item& example : text.examples) {
            out << ".TP\n\\fB" << roff_name(example.term) << "\\fR\n"
                << roff_text(example.text) << '\n';
        }
    }
    if (!text.see_also.empty()) {
        out << ".SH SEE ALSO\n";
        for (size_t entry = 0; entry < text.see_also.size(); ++entry) {
            const std::string& page = text.see_also[entry];
            const size_t open = page.find('(');
            out << "\\fB" << roff_name(page.substr(0, open)) << "\\fR" << page.substr(open)
                << (entry + 1 < text.see_also.size() ? ",\n" : "\n");
        }
    }
    return out.str();
}

}  // namespace cli
