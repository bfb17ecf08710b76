// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

#include "cli/completion.hpp"

#include <algorithm>
#include <cctype>
#include <sstream>
#include <vector>

#include "cli/manual_page.hpp"

namespace cli {

namespace {

// What may follow an option, or stand where a command takes its operands.
enum class ValueKind { None, Directory, File, Words, Free };

struct Value {
    ValueKind kind = ValueKind::None;
    std::vector<std::string> words;
};

// A type name of lower-case words between bars ("vsync|blend") lists the
// only values; DIR is a directory; FILE, OUT, SRC, PREFIX or a name with a
// dot (OUT.png) is a file; anything else (N, XxY, FRAME:KEY,...) is free.
Value value_named(const std::string& type) {
    if (type == "DIR") return {ValueKind::Directory, {}};
    if (type == "FILE" || type == "OUT" || type == "SRC" || type == "PREFIX" ||
        type.find('.') != std::string::npos) {
        return {ValueKind::File, {}};
    }
    if (type.find('|') != std::string::npos &&
        std::all_of(type.begin(), type.end(),
                    [](unsigned char c) { return std::islower(c) != 0 || c == '|'; })) {
        Value value{ValueKind::Words, {}};
        std::istringstream words(type);
        std::string word;
        while (std::getline(words, word, '|')) value.words.push_back(word);
        return value;
    }
    return {ValueKind::Free, {}};
}

Value option_value(const CLI::Option& option) {
    if (option.get_type_size() == 0) return {};
    return value_named(option.get_type_name());
}

// What a command's operands are: those of its first positional, by its
// type name when that lists words, else by its name (DIR, FILE.png).
Value operand_value(const CLI::App& command) {
    const auto positionals = command.get_options([](const CLI::Option* option) {
        return !option->get_group().empty() && !option->nonpositional();
    });
    if (positionals.empty()) return {};
    Value by_type = value_named(positionals.front()->get_type_name());
    if (by_type.kind == ValueKind::Words) return by_type;
    return value_named(positionals.front()->get_name(true));
}

struct Option {
    std::vector<std::string> short_names;
    std::vector<std::string> long_names;
    std::string description;
    Value value;
};

struct Command {
    std::string path;  // "zeptool font build"
    std::string description;
    std::vector<std::string> children;
    std::vector<std::string> child_descriptions;
    std::vector<Option> options;
    Value operands;
};

std::vector<Command> command_table(const CLI::App& app) {
    std::vector<const CLI::App*> commands{&app};
    for (const CLI::App* command : visible_commands(app)) commands.push_back(command);
    std::vector<Command> table;
    for (const CLI::App* command : commands) {
        Command entry{command_path(*command), command->get_description(), {}, {}, {}, {}};
        for (const CLI::App* child : command->get_subcommands(
                 [](const CLI::App* sub) { return !sub->get_group().empty(); })) {
            entry.children.push_back(child->get_name());
            entry.child_descriptions.push_back(child->get_description());
        }
        for (const CLI::Option* option : command->get_options([](const CLI::Option* option) {
                 return !option->get_group().empty() && option->nonpositional();
             })) {
            entry.options.push_back({option->get_snames(), option->get_lnames(),
                                     option->get_description(), option_value(*option)});
        }
        entry.operands = operand_value(*command);
        table.push_back(entry);
    }
    return table;
}

// 'text' for any shell: single quotes, each ' as '\''.
std::string single_quoted(std::string_view text) {
    std::string out = "'";
    for (const char c : text) {
        if (c == '\'') {
            out += "'\\''";
        } else {
            out += c;
        }
    }
    return out + "'";
}

// The shell function prefix for a program: _zeptool.
std::string function_name(std::string_view program) {
    std::string name = "_";
    for (const unsigned char c : program) name += std::isalnum(c) != 0 ? static_cast<char>(c) : '_';
    return name;
}

std::vector<std::string> option_words(const Option& option) {
    std::vector<std::string> words;
    for (const std::string& name : option.short_names) words.push_back("-" + name);
    for (const std::string& name : option.long_names) words.push_back("--" + name);
    return words;
}

std::string joined(const std::vector<std::string>& words) {
    std::string text;
    for (const std::string& word : words) text += (text.empty() ? "" : " ") + word;
    return text;
}

// The value kind as the bash and zsh scripts' helper functions print it.
std::string kind_word(const Value& value) {
    switch (value.kind) {
        case ValueKind::Directory:
            return "directory";
        case ValueKind::File:
            return "file";
        case ValueKind::Words:
            return "words " + joined(value.words);
        case ValueKind::Free:
            return "free";
        case ValueKind::None:
            break;
    }
    return "";
}

// The helpers that bash and zsh share: which value follows "PATH OPTION",
// and what a command's operands are.
void write_value_helpers(std::ostringstream& out, const std::string& prefix,
                         const std::vector<Command>& table) {
    out << prefix << "_value() {\n    case $1 in\n";
    for (const Command& command : table) {
        for (const Option& option : command.options) {
            if (option.value.kind == ValueKind::None) continue;
            std::string patterns;
            for (const std::string& word : option_words(option)) {
                patterns +=
                    (patterns.empty() ? "" : "|") + single_quoted(command.path + " " + word);
            }
            out << "        " << patterns << ") echo " << single_quoted(kind_word(option.value))
                << " ;;\n";
        }
    }
    out << "    esac\n}\n" << prefix << "_operands() {\n    case $1 in\n";
    for (const Command& command : table) {
        if (command.operands.kind == ValueKind::None) continue;
        out << "        " << single_quoted(command.path) << ") echo "
            << single_quoted(kind_word(command.operands)) << " ;;\n";
    }
    out << "    esac\n}\n";
}

std::string bash_script(const std::string& program, const std::vector<Command>& table) {
    const std::string prefix = function_name(program);
    std::ostringstream out;
    out << "# bash completion for " << program << ", generated by " << program
        << " completion bash; do not edit.\n";
    out << prefix << "_commands() {\n    case $1 in\n";
    for (const Command& command : table) {
        if (command.children.empty()) continue;
        out << "        " << single_quoted(command.path) << ") echo "
            << single_quoted(joined(command.children)) << " ;;\n";
    }
    out << "    esac\n}\n" << prefix << "_options() {\n    case $1 in\n";
    for (const Command& command : table) {
        std::vector<std::string> words;
        for (const Option& option : command.options) {
            for (const std::string& word : option_words(option)) words.push_back(word);
        }
        out << "        " << single_quoted(command.path) << ") echo "
            << single_quoted(joined(words)) << " ;;\n";
    }
    out << "    esac\n}\n";
    write_value_helpers(out, prefix, table);
    out << prefix << "() {\n"
        << "    local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD - 1]}\n"
        << "    local command=" << single_quoted(program) << " i value\n"
        << "    for ((i = 1; i < COMP_CWORD; i++)); do\n"
        << "        case \" $(" << prefix << "_commands \"$command\") \" in\n"
        << "            *\" ${COMP_WORDS[i]} \"*) command=\"$command ${COMP_WORDS[i]}\" ;;\n"
        << "        esac\n"
        << "    done\n"
        << "    COMPREPLY=()\n"
        << "    value=$(" << prefix << "_value \"$command $prev\")\n"
        << "    case $value in\n"
        << "        directory) mapfile -t COMPREPLY < <(compgen -d -- \"$cur\"); return ;;\n"
        << "        file) mapfile -t COMPREPLY < <(compgen -f -- \"$cur\"); return ;;\n"
        << "        words\\ *) mapfile -t COMPREPLY < <(compgen -W \"${value#words }\" -- "
           "\"$cur\"); return ;;\n"
        << "        free) return ;;\n"
        << "    esac\n"
        << "    if [[ $cur == -* ]]; then\n"
        << "        mapfile -t COMPREPLY < <(compgen -W \"$(" << prefix
        << "_options \"$command\")\" -- \"$cur\")\n"
        << "        return\n"
        << "    fi\n"
        << "    mapfile -t COMPREPLY < <(compgen -W \"$(" << prefix
        << "_commands \"$command\")\" -- \"$cur\")\n"
        << "    value=$(" << prefix << "_operands \"$command\")\n"
        << "    case $value in\n"
        << "        directory) mapfile -t -O \"${#COMPREPLY[@]}\" COMPREPLY < <(compgen -d -- "
           "\"$cur\") ;;\n"
        << "        file) mapfile -t -O \"${#COMPREPLY[@]}\" COMPREPLY < <(compgen -f -- "
           "\"$cur\") ;;\n"
        << "        words\\ *) mapfile -t -O \"${#COMPREPLY[@]}\" COMPREPLY < <(compgen -W "
           "\"${value#words }\" -- \"$cur\") ;;\n"
        << "    esac\n"
        << "}\n"
        << "complete -o filenames -F " << prefix << ' ' << program << '\n';
    return out.str();
}

// "name:description" for zsh's _describe, colons in the name escaped.
std::string described(const std::string& name, const std::string& description) {
    std::string escaped;
    for (const char c : name) {
        if (c == ':') escaped += '\\';
        escaped += c;
    }
    return single_quoted(escaped + ":" + description);
}

std::string zsh_script(const std::string& program, const std::vector<Command>& table) {
    const std::string prefix = function_name(program);
    std::ostringstream out;
    out << "#compdef " << program << "\n# zsh completion for " << program << ", generated by "
        << program << " completion zsh; do not edit.\n";
    out << prefix << "_commands() {\n    reply=()\n    case $1 in\n";
    for (const Command& command : table) {
        if (command.children.empty()) continue;
        out << "        " << single_quoted(command.path) << ") reply=(";
        for (size_t child = 0; child < command.children.size(); ++child) {
            out << (child == 0 ? "" : " ")
                << described(command.children[child], command.child_descriptions[child]);
        }
        out << ") ;;\n";
    }
    out << "    esac\n}\n" << prefix << "_options() {\n    reply=()\n    case $1 in\n";
    for (const Command& command : table) {
        out << "        " << single_quoted(command.path) << ") reply=(";
        bool first = true;
        for (const Option& option : command.options) {
            for (const std::string& word : option_words(option)) {
                out << (first ? "" : " ") << described(word, option.description);
                first = false;
            }
        }
        out << ") ;;\n";
    }
    out << "    esac\n}\n";
    write_value_helpers(out, prefix, table);
    out << prefix << "() {\n"
        << "    local command=" << single_quoted(program) << " i value\n"
        << "    local -a reply\n"
        << "    for ((i = 2; i < CURRENT; i++)); do\n"
        << "        " << prefix << "_commands \"$command\"\n"
        << "        if ((${reply[(I)${words[i]}:*]})); then command=\"$command ${words[i]}\"; fi\n"
        << "    done\n"
        << "    value=$(" << prefix << "_value \"$command ${words[CURRENT - 1]}\")\n"
        << "    case $value in\n"
        << "        directory) _files -/; return ;;\n"
        << "        file) _files; return ;;\n"
        << "        words\\ *) compadd -- ${=value#words }; return ;;\n"
        << "        free) _message value; return ;;\n"
        << "    esac\n"
        << "    if [[ ${words[CURRENT]} == -* ]]; then\n"
        << "        " << prefix << "_options \"$command\"\n"
        << "        _describe -t options option reply\n"
        << "        return\n"
        << "    fi\n"
        << "    " << prefix << "_commands \"$command\"\n"
        << "    ((${#reply})) && _describe -t commands command reply\n"
        << "    value=$(" << prefix << "_operands \"$command\")\n"
        << "    case $value in\n"
        << "        directory) _files -/ ;;\n"
        << "        file) _files ;;\n"
        << "        words\\ *) compadd -- ${=value#words } ;;\n"
        << "    esac\n"
        << "}\n"
        << prefix << " \"$@\"\n";
    return out.str();
}

std::string fish_script(const std::string& program, const std::vector<Command>& table) {
    const std::string prefix = "_" + function_name(program);
    std::ostringstream out;
    out << "# fish completion for " << program << ", generated by " << program
        << " completion fish; do not edit.\n";
    out << "function " << prefix << "_command\n"
        << "    set -l command " << single_quoted(program) << "\n"
        << "    for word in (commandline -opc)[2..-1]\n"
        << "        switch \"$command $word\"\n"
        << "            case";
    for (const Command& command : table) {
        for (const std::string& child : command.children) {
            out << ' ' << single_quoted(command.path + " " + child);
        }
    }
    out << "\n                set command \"$command $word\"\n"
        << "        end\n"
        << "    end\n"
        << "    echo $command\n"
        << "end\n"
        << "function " << prefix << "_at\n"
        << "    test (" << prefix << "_command) = \"$argv\"\n"
        << "end\n"
        << "complete -c " << program << " -f\n";
    for (const Command& command : table) {
        const std::string at = " -n " + single_quoted(prefix + "_at " + command.path);
        for (size_t child = 0; child < command.children.size(); ++child) {
            out << "complete -c " << program << at << " -a "
                << single_quoted(command.children[child]) << " -d "
                << single_quoted(command.child_descriptions[child]) << '\n';
        }
        for (const Option& option : command.options) {
            out << "complete -c " << program << at;
            for (const std::string& name : option.short_names) out << " -s " << name;
            for (const std::string& name : option.long_names) out << " -l " << name;
            switch (option.value.kind) {
                case ValueKind::Directory:
                    out << " -r -f -a '(__fish_complete_directories)'";
                    break;
                case ValueKind::File:
                    out << " -r -F";
                    break;
                case ValueKind::Words:
                    out << " -r -f -a " << single_quoted(joined(option.value.words));
                    break;
                case ValueKind::Free:
                    out << " -r -f";
                    break;
                case ValueKind::None:
                    break;
            }
            out << " -d " << single_quoted(option.description) << '\n';
        }
        if (command.operands.kind == ValueKind::File) {
            out << "complete -c " << program << at << " -F\n";
        } else if (command.operands.kind == ValueKind::Directory) {
            out << "complete -c " << program << at << " -a '(__fish_complete_directories)'\n";
        } else if (command.operands.kind == ValueKind::Words) {
            out << "complete -c " << program << at << " -a "
                << single_quoted(joined(command.operands.words)) << '\n';
        }
    }
    return out.str();
}

}  // namespace

std::optional<Shell> shell_named(std::string_view name) {
    if (name == "bash") return Shell::Bash;
    if (name == "zsh") return Shell::Zsh;
    if (name == "fish") return Shell::Fish;
    return std::nullopt;
}

std::string completion_script(const CLI::App& app, Shell shell) {
    const std::vector<Command> table = command_table(app);
    switch (shell) {
        case Shell::Bash:
            return bash_script(app.get_name(), table);
        case Shell::Zsh:
            return zsh_script(app.get_name(), table);
        case Shell::Fish:
            return fish_script(app.get_name(), table);
    }
    return {};
}

}  // namespace cli
