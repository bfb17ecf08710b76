// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

#include "errors/errors.hpp"

#include <cstring>

namespace errors {

std::string errno_text(int error) {
    return std::strerror(error);
}

}  // namespace errors
