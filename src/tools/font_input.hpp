// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// A font as zeptool's commands take one: a compiled ZEP.QX1, or a source in
// the text format (by its .zft name), which is compiled first.
#pragma once

#include <string>

#include "files/read_file.hpp"

namespace tools {

// `file` empty: the default set's font. Throws errors::InputError naming the
// file and the problem.
files::Bytes read_font(const std::string& file);

}  // namespace tools
