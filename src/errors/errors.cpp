/*
 * Copies strerror's message into a string, since later calls may overwrite it.
 */
#include "errors/errors.hpp"

#include <cstring>

namespace errors {

std::string errno_text(int error) {
    return std::strerror(error);
}

}  // namespace errors
