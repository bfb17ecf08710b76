// The host's default behaviour: console text to the process's standard
// output, and no keys to wait for.
#include "pc/host.hpp"

#include <iostream>

namespace pc {

void Host::console_output(std::string_view text) {
    std::cout << text << std::flush;
}

bool Host::wait_for_key(Keyboard& /*keyboard*/) {
    return false;
}

}  // namespace pc
