/*
 * Copies strerror's message into a string the caller owns.
 */
#include "files/errors.hpp"

#include <cstring>

namespace files {

std::string errno_text(int error) {
    return std::strerror(error);
}

}  // namespace files
