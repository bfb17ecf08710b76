// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

#include "run/data_directory.hpp"

#include <algorithm>
#include <cctype>
#include <system_error>

#include "errors/errors.hpp"
#include "files/quoted_text.hpp"
#include "formats/data_files.hpp"
#include "pc/dos_files.hpp"

namespace run {

// Checks a data directory before a run and explains a missing file after one. File system errors
// are taken as a plain no rather than thrown, so a path that does not exist is refused with the
// same message as one that names a file. The message for a failed start tries the files again, at
// the time it is asked for.
void require_data_directory(const std::filesystem::path& directory) {
    std::error_code error;
    if (!std::filesystem::is_directory(directory, error)) {
        throw errors::InputError(files::quoted_text(directory.string()) + ": not a directory");
    }
}

std::optional<std::string_view> first_missing_data_file(const std::filesystem::path& directory) {
    // Looked for as the demo's DOS looks for them, leaving the machine be.
    pc::dos::FileTable table;
    for (const std::string_view name : formats::DATA_FILE_NAMES) {
        const int handle = table.open(directory, name);
        if (handle == pc::dos::NO_FILE) return name;
        // Closed at once, so that the files tried do not pile up in the table.
        table.close(handle);
    }
    return std::nullopt;
}

bool holds_any_data_file(const std::filesystem::path& directory) {
    std::error_code error;
    // A directory that cannot be read ends the loop and counts as holding none.
    for (std::filesystem::directory_iterator entry(directory, error), end; !error && entry != end;
         entry.increment(error)) {
        std::string name = entry->path().filename().string();
        // Upper case matches the spelling in DATA_FILE_NAMES; toupper needs the unsigned char, as
        // a negative value would be undefined.
        std::transform(name.begin(), name.end(), name.begin(),
                       [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
        if (std::find(formats::DATA_FILE_NAMES.begin(), formats::DATA_FILE_NAMES.end(), name) !=
            formats::DATA_FILE_NAMES.end()) {
            return true;
        }
    }
    return false;
}

std::string missing_data_file_message(const std::filesystem::path& directory) {
    const auto missing = first_missing_data_file(directory);
    // All the files open now, so no name can be given.
    if (!missing) {
        return "the demo stopped at start-up for want of a data file in " +
               files::quoted_text(directory.string());
    }
    return "cannot run the demo: " + files::quoted_text((directory / *missing).string()) +
           " is missing or cannot be read";
}

}  // namespace run
