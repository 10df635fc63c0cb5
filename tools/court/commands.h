// The subcommands of `court`; each lives in its own cmd_<name>.cpp.
#pragma once

#include <string>
#include <vector>

namespace court::cli {

using Argv = std::vector<std::string>;

int cmd_check(const Argv& args);
int cmd_table(const Argv& args);
int cmd_layout(const Argv& args);
int cmd_open(const Argv& args);
int cmd_power(const Argv& args);
int cmd_shader(const Argv& args);
int cmd_run(const Argv& args);

}  // namespace court::cli
