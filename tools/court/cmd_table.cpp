// `court table`.
#include <cstdio>

#include "commands.h"

namespace court::cli {

int cmd_table(const Argv&) {
  std::fprintf(stderr, "error: court table is not available yet\n");
  return 1;
}

}  // namespace court::cli
