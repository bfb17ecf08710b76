#include "option_checks.hpp"

#include <exception>
#include <string>

#include "picture/picture_scale.hpp"
#include "run/key_script.hpp"

namespace zeptool {

namespace {

// A validator whose message is the parser's own.
template <typename Parse>
CLI::Validator parsed_by(Parse parse, const std::string& name) {
    return CLI::Validator(
        [parse](std::string& text) -> std::string {
            try {
                parse(text);
            } catch (const std::exception& error) {
                return error.what();
            }
            return {};
        },
        name);
}

}  // namespace

const CLI::Validator& scale_check() {
    static const CLI::Validator check =
        parsed_by([](const std::string& text) { picture::parse_scale(text); }, "SCALE");
    return check;
}

const CLI::Validator& key_script_check() {
    static const CLI::Validator check =
        parsed_by([](const std::string& text) { run::parse_key_script(text); }, "SCRIPT");
    return check;
}

}  // namespace zeptool
