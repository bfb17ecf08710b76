// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

#include "files/scratch_directory.hpp"

#include <stdlib.h>

#include <cerrno>
#include <string>
#include <system_error>

#include "errors/errors.hpp"
#include "files/quoted_text.hpp"

namespace files {

// Makes a new directory under the system's temporary directory and removes it with its contents
// when the object goes. mkdtemp fills in the X's in place, so the pattern becomes the real path.
ScratchDirectory::ScratchDirectory() {
    std::string pattern = (std::filesystem::temp_directory_path() / "zeptool-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        throw errors::OutputError(quoted_text(pattern) + ": cannot make a scratch directory: " +
                                  errors::errno_text(errno));
    }
    path_ = pattern;
}

ScratchDirectory::~ScratchDirectory() {
    // Taking an error code keeps remove_all from throwing file system errors out of the
    // destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

}  // namespace files
