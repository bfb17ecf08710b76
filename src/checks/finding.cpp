/*
 * Words a byte count, singular for exactly 1: "0 bytes", "1 byte".
 */
#include "checks/finding.hpp"

namespace checks {

std::string bytes_text(uint64_t count) {
    return std::to_string(count) + (count == 1 ? " byte" : " bytes");
}

}  // namespace checks
