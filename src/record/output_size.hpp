// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// The room a recording needs, where that is known before it starts: raw
// frames and Y4M have a size of their own, a PNG sequence at most that of
// pictures stored without compression. GIF and video depend on what the
// pictures show, and standard output, pipes and devices take what they
// are given: for them nothing is known.
#pragma once

#include <optional>
#include <string>

#include "files/free_space.hpp"
#include "record/open_frame_writer.hpp"

namespace record {

std::optional<files::FilesOfSize> output_size_bound(const std::string& out,
                                                    const RecordFormat& format, int frames);

}  // namespace record
