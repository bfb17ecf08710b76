#include "cli/command_lookup.hpp"

#include <algorithm>

#include "cli/manual_page.hpp"
#include "files/quoted_text.hpp"

namespace cli {

namespace {

// The fewest one-letter insertions, deletions, substitutions and swaps of
// two neighbours that turn one word into the other.
size_t edit_distance(const std::string& a, const std::string& b) {
    std::vector<std::vector<size_t>> d(a.size() + 1, std::vector<size_t>(b.size() + 1));
    for (size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
    for (size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        for (size_t j = 1; j <= b.size(); ++j) {
            const size_t cost = a[i - 1] == b[j - 1] ? 0 : 1;
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + cost});
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) {
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
            }
        }
    }
    return d[a.size()][b.size()];
}

// A name this close is a slip of the fingers rather than another word.
constexpr size_t MAX_SLIPS = 2;

std::vector<const CLI::App*> children(const CLI::App& parent) {
    return parent.get_subcommands([](const CLI::App* sub) { return !sub->get_group().empty(); });
}

}  // namespace

const CLI::App* command_named(const CLI::App& parent, const std::string& name) {
    for (const CLI::App* child : parent.get_subcommands([](const CLI::App*) { return true; })) {
        if (child->get_name() == name) return child;
    }
    return nullptr;
}

std::string unknown_command_message(const CLI::App& parent, const std::string& name) {
    const CLI::App* nearest = nullptr;
    size_t nearest_distance = MAX_SLIPS + 1;
    for (const CLI::App* child : children(parent)) {
        // The start of a name is as good as a slip.
        const bool prefix = !name.empty() && child->get_name().rfind(name, 0) == 0;
        const size_t distance = prefix ? 0 : edit_distance(name, child->get_name());
        if (distance < nearest_distance) {
            nearest = child;
            nearest_distance = distance;
        }
    }
    const std::string unknown = "unknown command '" + files::quoted_text(name) + "'";
    if (nearest != nullptr) return unknown + " (did you mean '" + nearest->get_name() + "'?)";
    // "zeptool font" -> "zeptool help font"
    const std::string path = command_path(parent);
    const size_t space = path.find(' ');
    const std::string help = space == std::string::npos
                                 ? path + " help"
                                 : path.substr(0, space) + " help" + path.substr(space);
    return unknown + " (" + help + " lists the commands)";
}

std::optional<std::string> check_command_words(const CLI::App& app,
                                               const std::vector<std::string>& arguments) {
    const CLI::App* command = &app;
    for (const std::string& word : arguments) {
        if (word.empty() || word.front() == '-' ||
            command->get_subcommands([](const CLI::App*) { return true; }).empty()) {
            return std::nullopt;
        }
        const CLI::App* child = command_named(*command, word);
        if (child == nullptr) return unknown_command_message(*command, word);
        command = child;
    }
    return std::nullopt;
}

}  // namespace cli
