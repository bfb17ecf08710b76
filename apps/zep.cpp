// zep: the demo. It takes no options (its arguments are ignored, as on
// DOS), reads its data files from the current directory and shows itself in
// a window when there is a display, else in the terminal.
#include <cstdio>
#include <exception>

#include "host/cli.hpp"
#include "host/runner.hpp"

int main() {
    try {
        return host::play_demo(host::PlayOptions{});
    } catch (const host::CommandFailure& failure) {
        std::fprintf(stderr, "zep: %s\n", failure.what());
        return failure.status;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "zep: %s\n", error.what());
        return 1;
    }
}
