// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

#include "cli/command_lookup.hpp"

#include <algorithm>

#include "cli/manual_page.hpp"
#include "files/quoted_text.hpp"

namespace cli {

namespace {

// The fewest one-letter insertions, deletions, substitutions and swaps of
// two neighbours that turn one word into the other.
size_t edit_distance(const std::string& a, const std::string& b) {
    // Cell d[i][j] holds the distance between the first i letters of a and the first j of b, so
    // the extra row and column stand for the empty prefix.
    std::vector<std::vector<size_t>> d(a.size() + 1, std::vector<size_t>(b.size() + 1));
    for (size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
    for (size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        for (size_t j = 1; j <= b.size(); ++j) {
            const size_t cost = a[i - 1] == b[j - 1] ? 0 : 1;
            // The three candidates are dropping a letter of a, adding one of b, and pairing the
            // two last letters, which costs nothing when they are equal.
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + cost});
            // Swapped neighbours count as one slip: "recrod" is 1 from "record", where
            // substitutions alone would make it 2. The i > 1 and j > 1 tests keep the unsigned i -
            // 2 and j - 2 from wrapping.
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) {
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
            }
        }
    }
    return d[a.size()][b.size()];
}

// A name this close is a slip of the fingers rather than another word.
constexpr size_t MAX_SLIPS = 2;

// Leaves out hidden commands, those with an empty group, so that a suggestion never reveals one.
std::vector<const CLI::App*> children(const CLI::App& parent) {
    return parent.get_subcommands([](const CLI::App* sub) { return !sub->get_group().empty(); });
}

// Hidden subcommands count here too, since command_named accepts them. The filter matters: without
// an argument CLI11 returns the subcommands already parsed, not those defined.
bool has_commands(const CLI::App& command) {
    return !command.get_subcommands([](const CLI::App*) { return true; }).empty();
}

// The closest of `names` to `name` within a slip of the fingers, or whose
// start it is; none when none is that close.
std::optional<std::string> nearest(const std::string& name, const std::vector<std::string>& names) {
    std::optional<std::string> best;
    // One past the limit, so that the strict comparison below admits distances 0 to 2 and, on a
    // tie, keeps the earlier candidate.
    size_t best_distance = MAX_SLIPS + 1;
    for (const std::string& candidate : names) {
        // An empty name is a prefix of everything and would otherwise match the first candidate.
        const bool prefix = !name.empty() && candidate.rfind(name, 0) == 0;
        // A prefix scores 0 however much is missing: "rec" finds "record", though three insertions
        // apart.
        const size_t distance = prefix ? 0 : edit_distance(name, candidate);
        if (distance < best_distance) {
            best = candidate;
            best_distance = distance;
        }
    }
    return best;
}

// "zeptool font" -> "zeptool help font"
std::string help_command(const CLI::App& command) {
    const std::string path = command_path(command);
    const size_t space = path.find(' ');
    // A path without a space is the program alone and gives "zeptool help"; otherwise the second
    // substr keeps its leading space.
    return space == std::string::npos ? path + " help"
                                      : path.substr(0, space) + " help" + path.substr(space);
}

// Expects the word with its dashes and without any =value, as CLI11 stores names bare. Hidden
// options are found as well, so using one is not reported as unknown.
const CLI::Option* option_named(const CLI::App& command, const std::string& word) {
    for (const CLI::Option* option : command.get_options()) {
        if (!option->nonpositional()) continue;
        for (const std::string& name : option->get_lnames()) {
            if (word == "--" + name) return option;
        }
        for (const std::string& name : option->get_snames()) {
            if (word == "-" + name) return option;
        }
    }
    return nullptr;
}

std::string unknown_option_message(const CLI::App& command, const std::string& word) {
    std::vector<std::string> names;
    for (const CLI::Option* option : command.get_options()) {
        // Hidden options are accepted when typed but never suggested.
        if (option->get_group().empty()) continue;
        for (const std::string& name : option->get_lnames()) names.push_back("--" + name);
    }
    const std::string unknown =
        "unknown option '" + files::quoted_text(word) + "' for " + command_path(command);
    if (const auto guess = nearest(word, names))
        return unknown + " (did you mean '" + *guess + "'?)";
    return unknown + " (" + help_command(command) + " lists its options)";
}

}  // namespace

const CLI::App* command_named(const CLI::App& parent, const std::string& name) {
    for (const CLI::App* child : parent.get_subcommands([](const CLI::App*) { return true; })) {
        if (child->get_name() == name) return child;
    }
    return nullptr;
}

std::string unknown_command_message(const CLI::App& parent, const std::string& name) {
    std::vector<std::string> names;
    for (const CLI::App* child : children(parent)) names.push_back(child->get_name());
    const std::string unknown = "unknown command '" + files::quoted_text(name) + "'";
    if (const auto guess = nearest(name, names))
        return unknown + " (did you mean '" + *guess + "'?)";
    return unknown + " (" + help_command(parent) + " lists the commands)";
}

// Stops quietly at the first word it cannot follow and returns the command reached so far, which
// is app itself when there are no arguments. The result refers into the tree of app.
const CLI::App& named_command(const CLI::App& app, const std::vector<std::string>& arguments) {
    const CLI::App* command = &app;
    for (const std::string& word : arguments) {
        // A command without subcommands takes operands, so the words after it are not looked up.
        if (word.empty() || word.front() == '-' || !has_commands(*command)) break;
        const CLI::App* child = command_named(*command, word);
        if (child == nullptr) break;
        command = child;
    }
    return *command;
}

std::optional<std::string> check_command_line(const CLI::App& app,
                                              const std::vector<std::string>& arguments) {
    const CLI::App* command = &app;
    size_t index = 0;
    for (; index < arguments.size(); ++index) {
        const std::string& word = arguments[index];
        // Leaves index on the word that ended the walk, where the second loop takes over.
        if (word.empty() || word.front() == '-' || !has_commands(*command)) break;
        const CLI::App* child = command_named(*command, word);
        if (child == nullptr) return unknown_command_message(*command, word);
        command = child;
    }
    // The options after the command words; an option's value may look like
    // an option itself, and after -- every word is an operand.
    bool value_follows = false;
    for (; index < arguments.size(); ++index) {
        const std::string& word = arguments[index];
        // Comes before every other test, so that a value such as -- or --frames is passed over
        // unread.
        if (value_follows) {
            value_follows = false;
            continue;
        }
        if (word == "--") break;
        // Operands, empty words and a lone - are left for CLI11.
        if (word.size() < 2 || word.front() != '-') continue;
        const size_t equals = word.find('=');
        // "--frames=3" is looked up as "--frames"; without an equals sign find gives npos and
        // substr takes the whole word.
        const std::string name = word.substr(0, equals);
        const CLI::Option* option = option_named(*command, name);
        if (option == nullptr) {
            // Short options may be run together (-ab); CLI11 judges those.
            if (word.rfind("--", 0) == 0) return unknown_option_message(*command, name);
            continue;
        }
        // A flag has type size 0 and takes no value. For an option that takes one, "--output x"
        // skips the next word, while "--output=x" already carries its value.
        value_follows = equals == std::string::npos && option->get_type_size() != 0;
    }
    return std::nullopt;
}

}  // namespace cli
