// zep: the demo. It takes no options (its arguments are ignored, as on
// DOS), reads its data files from the current directory and shows itself in
// a window when there is a display, else in the terminal.
#include <cstdio>
#include <exception>

#include "errors/errors.hpp"
#include "files/quoted_text.hpp"
#include "play/play_demo.hpp"

int main() {
    try {
        play::PlayOptions options;
        options.run.clock = pc::ClockKind::Real;
        return play::play_demo(options);
    } catch (const errors::Failure& failure) {
        std::fprintf(stderr, "zep: %s\n", files::one_line(failure.what()).c_str());
        return failure.status;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "zep: %s\n", files::one_line(error.what()).c_str());
        return 1;
    }
}
