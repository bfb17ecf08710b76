// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// The default data set built into the page: the six files exactly as
// `zeptool data` writes them, compiled in by the web build
// (web/CMakeLists.txt, through cmake/embed_files.cmake), so that the page
// needs no PNG decoder and no font compiler.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace web {

// ZEP.QX1 .. ZEP.QX6 for `index` 0 .. 5 (formats::DATA_FILE_NAMES).
std::span<const uint8_t> builtin_data_file(size_t index);

}  // namespace web
