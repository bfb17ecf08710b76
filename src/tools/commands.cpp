/*
 * Adds no commands: the app passed in is left unchanged.
 */
#include "host/cli.hpp"

namespace tools {

void add_tool_commands(CLI::App& app) { (void)app; }

}  // namespace tools
