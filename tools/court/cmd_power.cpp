// `court power`.
#include <cstdio>

#include "commands.h"

namespace court::cli {

int cmd_power(const Argv&) {
  std::fprintf(stderr, "error: court power is not available yet\n");
  return 1;
}

}  // namespace court::cli
