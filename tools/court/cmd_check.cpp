// `court check`.
#include <cstdio>

#include "commands.h"

namespace court::cli {

int cmd_check(const Argv&) {
  std::fprintf(stderr, "error: court check is not available yet\n");
  return 1;
}

}  // namespace court::cli
