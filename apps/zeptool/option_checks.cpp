// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

#include "option_checks.hpp"

#include <exception>
#include <string>

#include "picture/picture_scale.hpp"
#include "run/key_script.hpp"

namespace zeptool {

namespace {

// A validator whose message is the parser's own. It adds nothing to the
// option's type name in the help: the type names say what to write.
template <typename Parse>
CLI::Validator parsed_by(Parse parse) {
    return CLI::Validator(
        [parse](std::string& text) -> std::string {
            try {
                parse(text);
            } catch (const std::exception& error) {
                return error.what();
            }
            return {};
        },
        "");
}

}  // namespace

const CLI::Validator& scale_check() {
    static const CLI::Validator check =
        parsed_by([](const std::string& text) { picture::parse_scale(text); });
    return check;
}

const CLI::Validator& key_script_check() {
    static const CLI::Validator check =
        parsed_by([](const std::string& text) { run::parse_key_script(text); });
    return check;
}

}  // namespace zeptool
