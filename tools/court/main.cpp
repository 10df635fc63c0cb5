// `court`: thin dispatch to the subcommands.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "commands.h"

namespace {

struct Command {
  const char* name;
  int (*run)(const court::cli::Argv&);
  const char* usage;
};

const Command kCommands[] = {
    {"check", court::cli::cmd_check, "check [--data DIR]"},
    {"table", court::cli::cmd_table, "table NAME [--data DIR] [--region zh_cn|zh_tw] [--key K]"},
    {"layout", court::cli::cmd_layout, "layout MODULE [--region zh_cn|zh_tw] [--screen WxH] [--png FILE]"},
    {"open", court::cli::cmd_open, "open WINDOW_ID [--level N] [--guide N,...] [--grade N] [--gradeup N] [--review]"},
    {"power", court::cli::cmd_power, "power \"ATTRIBUTE_LIST\""},
    {"shader", court::cli::cmd_shader, "shader PROGRAM --png FILE [--uniform NAME=VALUES]"},
    {"run", court::cli::cmd_run, "run [--region zh_cn|zh_tw] [--device DIR] [--service FILE] [--shots DIR] [--script FILE] [--screen WxH]"},
};

void usage() {
  std::fprintf(stderr, "usage:\n");
  for (const auto& c : kCommands) std::fprintf(stderr, "  court %s\n", c.usage);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    usage();
    return 2;
  }
  std::vector<std::string> rest(argv + 2, argv + argc);
  for (const auto& c : kCommands) {
    if (std::strcmp(argv[1], c.name) == 0) return c.run(rest);
  }
  std::fprintf(stderr, "error: unknown command '%s'\n", argv[1]);
  usage();
  return 2;
}
