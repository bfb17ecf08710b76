// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// The file-set writer (files/file_set.hpp), over files, directories and
// links already there: what `zeptool data`, `logo encode` and the other data
// commands write all or nothing.
//
// Input parts: the tree there before, two bytes an entry (what it is: a
// file, a directory or a link, and its path among the 39 paths of up to
// three components a, b and c; a link's target is a second path, relative
// to the link's directory), then the set, two bytes a file (its path and
// its one byte of contents).
//
// Checked: a set that fails leaves the tree exactly as it was (every name,
// kind, content and link target, and no directory made for it), with a one
// safe line; a set that succeeds leaves its last file with its bytes and no
// temporary or kept copy anywhere.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <system_error>
#include <vector>

#include "errors/errors.hpp"
#include "files/file_set.hpp"
#include "files/read_file.hpp"
#include "target_support.hpp"

namespace {

namespace fs = std::filesystem;

constexpr size_t MAX_ENTRIES = 24;
constexpr size_t MAX_SET = 8;
enum Kind : uint8_t { FILE_ENTRY, DIRECTORY_ENTRY, LINK_ENTRY };

// a, b, c, a/a, a/b, ... c/c/c.
std::vector<std::string> all_paths() {
    std::vector<std::string> paths;
    const std::string names = "abc";
    for (const char first : names) paths.push_back(std::string(1, first));
    for (const char first : names)
        for (const char second : names) paths.push_back(std::string{first, '/', second});
    for (const char first : names)
        for (const char second : names)
            for (const char third : names)
                paths.push_back(std::string{first, '/', second, '/', third});
    return paths;
}

const std::vector<std::string>& paths() {
    static const std::vector<std::string> table = all_paths();
    return table;
}

// Every name under the scratch directory, links not followed: its kind and
// its contents or target.
std::map<std::string, std::string> snapshot() {
    std::map<std::string, std::string> tree;
    std::error_code error;
    for (auto it = fs::recursive_directory_iterator(fuzz::scratch_directory(), error);
         !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
        const fs::path& path = it->path();
        const std::string name = fs::relative(path, fuzz::scratch_directory(), error).string();
        const fs::file_status status = fs::symlink_status(path, error);
        if (fs::is_symlink(status)) {
            tree[name] = "link " + fs::read_symlink(path, error).string();
        } else if (fs::is_directory(status)) {
            tree[name] = "directory";
        } else {
            const files::Bytes bytes = files::read_file(path);
            tree[name] = "file " + std::string(bytes.begin(), bytes.end());
        }
    }
    return tree;
}

void make_entry(Kind kind, const std::string& path, const std::string& target) {
    const fs::path at = fuzz::scratch_directory() / path;
    std::error_code error;
    if (!fs::is_directory(at.parent_path(), error)) return;
    switch (kind) {
        case FILE_ENTRY:
            if (!fs::exists(fs::symlink_status(at, error))) {
                const std::string old = "old " + path;
                fuzz::write_scratch_file(
                    path, {reinterpret_cast<const uint8_t*>(old.data()), old.size()});
            }
            break;
        case DIRECTORY_ENTRY:
            ::mkdir(at.c_str(), 0755);
            break;
        case LINK_ENTRY:
            ::symlink(target.c_str(), at.c_str());
            break;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::empty_scratch_directory();
    const auto parts = fuzz::split_parts({data, size});
    const auto tree = parts[0];
    const auto set = fuzz::part_or_empty(parts, 1);
    for (size_t i = 0; i + 1 < tree.size() && i / 2 < MAX_ENTRIES; i += 2) {
        const auto kind = static_cast<Kind>(tree[i] % 3);
        const std::string& path = paths()[tree[i + 1] % paths().size()];
        // A link's target: a name in the link's own directory, or one below it.
        const std::string& target = paths()[(tree[i] / 3) % paths().size()];
        make_entry(kind, path, target);
    }
    std::vector<files::OutputFile> outputs;
    for (size_t i = 0; i + 1 < set.size() && outputs.size() < MAX_SET; i += 2) {
        outputs.push_back({fuzz::scratch_directory() / paths()[set[i] % paths().size()],
                           files::Bytes{set[i + 1]}});
    }
    if (outputs.empty()) return 0;

    const auto before = snapshot();
    try {
        files::write_files_atomically(outputs);
    } catch (const errors::OutputError& error) {
        fuzz::require_one_line(error.what());
        if (snapshot() != before) fuzz::finding("a set that failed changed the tree");
        return 0;
    }
    for (const auto& [name, what] : snapshot()) {
        if (fs::path(name).filename().string().front() == '.') {
            fuzz::finding("a temporary or kept copy is left: " + name);
        }
    }
    if (files::read_file(outputs.back().path) != outputs.back().bytes) {
        fuzz::finding("the set's last file does not hold its bytes");
    }
    return 0;
}
